#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvane {

// The device load dialog: reading the device's complexes back.
class TPriborLoadForm : public QDialog {
    Q_OBJECT
public:
    explicit TPriborLoadForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;
    QProgressBar* ProgressBar2;
};

} // namespace zorvane
