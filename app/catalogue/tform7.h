#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvane {

class TMwork;

// The add-frequency dialog of the user program editor.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    void relabel(const TMwork& main);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
};

} // namespace zorvane
