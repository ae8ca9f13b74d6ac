#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvane {

struct Catalogue;
class GatewayClient;

// What the device write and read dialogs share: a stage line, a progress line, an outcome line,
// a cancel/close button and a progress bar, and a sequence that runs once the dialog is shown.
// While it runs, the button and the close box cancel (where the sequence allows it); once it
// has ended they close the dialog.
class DeviceDialog : public QDialog {
    Q_OBJECT
public:
    DeviceDialog(const Catalogue& catalogue, GatewayClient& gateway, QWidget* parent);

    QLabel* stageLabel;
    QLabel* progressLabel;
    QLabel* outcomeLabel;
    QPushButton* closeButton;
    QProgressBar* progressBar;

    bool running() const { return running_; }
    void cancelOrClose();

Q_SIGNALS:
    // The sequence has ended, whatever its outcome.
    void sequenceEnded();

protected:
    virtual void runSequence() = 0;
    // The user asked to stop while the sequence runs; the default lets it run to its end.
    virtual void cancel() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The text of an identifier in the current language.
    QString t(const char* id) const;
    // The opening of every sequence: the button cancels, the stage line connects to the device
    // and then names it, a second each.
    void showConnecting();
    // The sequence ended on a reply code: its text is the outcome, with `more` below it.
    void endWithReply(const QString& reply, const QString& more = {});

    const Catalogue& cat_;
    GatewayClient& gateway_;

private:
    void startSequence();

    bool running_ = false;
};

} // namespace zorvane
