#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvane {

class MainWindow;

// The add-frequency dialog of the user program editor: one frequency at a time, with its
// duration in seconds or minutes.
class AddStepDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddStepDialog(QWidget* parent = nullptr);

    void relabel(const MainWindow& main);
    // Where the dialog's own messages find their texts in the current language.
    void setTextLookup(std::function<QString(const QString& id)> lookup);

    void addStep();
    void closeDialog();

    QLabel* frequencyLabel;
    QLineEdit* frequencyEdit;
    QLabel* durationLabel;
    QLineEdit* durationEdit;
    QComboBox* unitBox;
    QPushButton* addButton;
    QPushButton* closeButton;

Q_SIGNALS:
    // An accepted frequency: its value as typed and its duration in seconds.
    void frequencyAdded(const QString& value, const QString& durationSeconds);

private:
    QString text(const char* id, const char* english) const;

    std::function<QString(const QString&)> lookup_;
};

} // namespace zorvane
