#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zorvane {

// The device write dialog: stages, progress and the names of the written complexes.
class TPriborForm : public QDialog {
    Q_OBJECT
public:
    explicit TPriborForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;
    QPlainTextEdit* Memo2;
    QProgressBar* ProgressBar2;
};

} // namespace zorvane
