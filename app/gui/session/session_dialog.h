#pragma once

#include "app/core/complex/session_timeline.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace zorvane {

class SessionChart;

// The session view: the timeline of one complex of the list or of the whole list, its total,
// and the sheet to print or to save as PDF.
class SessionDialog : public QDialog {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    SessionDialog(const Catalogue& catalogue, QWidget* parent);

    QComboBox* scopeBox;  // each complex, then the whole list
    QLabel* summaryLabel; // the total, and a complex's divisor
    SessionChart* chart;
    QPushButton* printButton;
    QAction* saveAsPdfAction;
    QAction* printAction;
    QPushButton* closeButton;

    // Shows these complexes with complex `selected` chosen, as a modal dialog. Throws
    // ComplexError, and shows nothing, when that complex cannot be timed.
    void showSession(std::vector<ComplexRow> rows, int selected);
    // The complexes chosen in the scope box: one, or all of them.
    std::vector<ComplexRow> chosenRows() const;

    void saveAsPdf();
    // Prints the chosen complexes, or `rows`, through the print dialog (which also offers PDF).
    void print();
    void print(const std::vector<ComplexRow>& rows);

    // The clock that dates the sheet.
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    void relabel();
    void showChosen();
    QString suggestedFileName() const;

    const Catalogue& cat_;
    std::vector<ComplexRow> rows_;
    Clock clock_;
    QString lastPdf_; // the last sheet saved, whose folder the next save starts in
};

} // namespace zorvane
