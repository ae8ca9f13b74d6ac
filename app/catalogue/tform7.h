#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvane {

class TMwork;

// The add-frequency dialog of the user program editor: one frequency at a time, with its
// duration in seconds or minutes.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    void relabel(const TMwork& main);
    // Where the dialog's own messages find their texts in the current language.
    void setTextLookup(std::function<QString(const QString& id)> lookup);

    void Button1Click();
    void Button2Click();

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;

Q_SIGNALS:
    // An accepted frequency: its value as typed and its duration in seconds.
    void frequencyAdded(const QString& value, const QString& durationSeconds);

private:
    QString text(const char* id, const char* english) const;

    std::function<QString(const QString&)> lookup_;
};

} // namespace zorvane
