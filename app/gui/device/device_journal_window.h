#pragma once

#include "app/core/journal/device_journal.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zorvane {

struct Catalogue;

// The "Device journal" window: the journal's entries newest first, filtered by a text (found in
// any column) and a date range, how long entries are kept, and the export of what it shows as
// CSV. It follows the journal while it is open.
class DeviceJournalWindow : public QDialog {
    Q_OBJECT
public:
    DeviceJournalWindow(const Catalogue& catalogue, DeviceJournal& journal, QWidget* parent);

    enum Column { Date, Operation, List, Complexes, TotalTime, Device, Outcome, Check };

    QTableWidget* table;
    QLineEdit* filterEdit;
    QCheckBox* fromCheck;
    QDateEdit* fromEdit;
    QCheckBox* toCheck;
    QDateEdit* toEdit;
    QComboBox* retentionBox;
    QPushButton* exportButton;
    QPushButton* closeButton;

    // The entries the table shows, in its order.
    const std::vector<JournalEntry>& shown() const { return shown_; }
    // Reads the journal again and shows what the filters let through.
    void refresh();
    // Its texts in the window's language.
    void relabel();
    // Asks for a file and writes the entries shown to it.
    void exportCsv();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseRetention();
    DurationText duration() const;

    const Catalogue& cat_;
    DeviceJournal& journal_;
    QLabel* filterLabel_;
    QLabel* retentionLabel_;
    std::vector<JournalEntry> shown_;
};

} // namespace zorvane
