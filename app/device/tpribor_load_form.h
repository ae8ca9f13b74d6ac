#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvane {

class TMwork;

// The device load dialog: has the gateway read the device into the exchange file and loads the
// complex texts from it. The sequence runs as soon as the dialog is shown; the main window
// rebuilds its complex list from ProgsList once the dialog is closed.
class TPriborLoadForm : public QDialog {
    Q_OBJECT
public:
    explicit TPriborLoadForm(TMwork* parent);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;
    QProgressBar* ProgressBar2;

    // The complex texts read, one per line, field ends as U+0012.
    QStringList ProgsList;
    QStringList ProgsListName;

    void FormShow();
    void Button1Click();
    bool running() const { return running_; }

Q_SIGNALS:
    // The read sequence has ended, whatever its outcome.
    void sequenceEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runSequence();
    QString t(const char* id) const;

    TMwork& form_;
    bool running_ = false;
};

} // namespace zorvane
