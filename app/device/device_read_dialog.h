#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvane {

class MainWindow;

// The device load dialog: has the gateway read the device into the exchange file and loads the
// complex texts from it. The sequence runs as soon as the dialog is shown; the main window
// rebuilds its complex list from deviceTexts once the dialog is closed.
class DeviceReadDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceReadDialog(MainWindow* parent);

    QLabel* stageLabel;
    QLabel* progressLabel;
    QLabel* outcomeLabel;
    QPushButton* closeButton;
    QProgressBar* progressBar;

    // The complex texts read, one per line, field ends as U+0012.
    QStringList deviceTexts;
    QStringList complexNames;

    void startSequence();
    void cancelOrClose();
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

    MainWindow& form_;
    bool running_ = false;
};

} // namespace zorvane
