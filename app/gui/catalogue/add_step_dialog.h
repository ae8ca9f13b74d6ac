#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvane {

struct Catalogue;

// The add-frequency dialog of the user program editor: one frequency at a time, with its
// duration in seconds or minutes.
class AddStepDialog : public QDialog {
    Q_OBJECT
public:
    // Texts come from the catalogue in its current language.
    explicit AddStepDialog(const Catalogue& catalogue, QWidget* parent = nullptr);

    void relabel();
    void addStep();

    QLabel* frequencyLabel;
    QLineEdit* frequencyEdit;
    QLabel* durationLabel;
    QLineEdit* durationEdit;
    QComboBox* unitBox;
    QPushButton* addButton;
    QPushButton* closeButton;

Q_SIGNALS:
    // An accepted frequency: its value as stored (a point for its separator) and its duration
    // in seconds.
    void frequencyAdded(const QString& value, const QString& durationSeconds);

private:
    const Catalogue& cat_;
};

} // namespace zorvane
