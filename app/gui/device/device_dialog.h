#pragma once

#include "app/core/journal/device_journal.h"
#include "link/request_notes.h"

#include <QDialog>

#include <optional>
#include <utility>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zorvane {

struct Catalogue;
class GatewayClient;

// What the device write and read dialogs share: a stage line, a progress line, an outcome line,
// a cancel/close button and a progress bar, and a sequence that runs once the dialog is shown.
// Each stage of the sequence shows as long as its work lasts; one that ends sooner is held for a
// short moment, so that the eye catches it. The bar runs once from empty to full over the whole
// sequence, each step filling its own share of it.
// While it runs, the button and the close box cancel: the sequence stops at its next step, and
// the gateway's operation between two of the device's commands. Once it has ended they close
// the dialog.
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

    // How the last run of the sequence ended, as the journal keeps it; taken once.
    struct Outcome {
        bool ran = false; // the sequence ran (the rest is empty when not)
        QString reply; // the gateway's reply code, or the one the window's own failure stands for
        QString text;  // the text shown for it
        JournalEntry::Check check = JournalEntry::Check::NotApplicable;
        std::optional<link::DeviceIdentity> device; // as the gateway named it
    };
    Outcome takeOutcome() { return std::exchange(outcome_, Outcome()); }

Q_SIGNALS:
    // The sequence has ended, whatever its outcome.
    void sequenceEnded();

protected:
    virtual void runSequence() = 0;
    // The user asked to stop while the sequence runs.
    void cancel();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The text of an identifier in the current language.
    QString t(const char* id) const;
    // What the dialog shows as it opens, before its sequence starts: the button cancels, the
    // stage line connects to the device, the other lines and the bar are empty.
    virtual void showOpening();
    // The opening of every sequence: once connecting has been seen, the stage line names the
    // device.
    void showConnecting();
    // Ends a stage: what is pending is handled (the stage's text drawn, a Cancel pressed during
    // it taken). A stage is on screen as long as it lasts, never held longer.
    void endStage();

    // The bar's full length; the steps of a sequence share it.
    static constexpr int kBarEnd = 1000;
    // The share of the bar the next step fills, from `from` to `to`; progress notes of the
    // gateway fill the current share.
    void barShare(int from, int to);
    // `done` of the current step's `total` is done.
    void barAt(qint64 done, qint64 total);
    // The sequence ended on a reply code: its text is the outcome, with `more` below it.
    void endWithReply(const QString& reply, const QString& more = {});
    // The sequence stopped as the user asked; `more` says what the device or list now holds.
    void endCanceled(const QString& more);

    // One request to the gateway, the progress line and bar following its notes; a Cancel
    // meanwhile reaches the gateway. heldAfterStop() then tells what a stopped load left.
    QString request(const char* operation);
    // How a note of the gateway's progress reads in the progress line.
    virtual QString progressText(const link::TransferProgress& progress) const = 0;
    const std::optional<link::DeviceHolds>& heldAfterStop() const { return held_; }
    QString heldText(const link::DeviceHolds& held) const;

    // Notes how the sequence ended, for the journal (endWithReply and endCanceled do so).
    void setOutcome(const QString& reply, const QString& text);

    const Catalogue& cat_;
    GatewayClient& gateway_;
    // Cancel was pressed during this run of the sequence.
    bool canceled_ = false;
    Outcome outcome_;

private:
    void startSequence();
    void takeNote(const QByteArray& note);

    bool running_ = false;
    bool requesting_ = false;
    int shareFrom_ = 0;
    int shareTo_ = kBarEnd;
    // The gateway had not taken our request yet when Cancel was pressed: asked again with its
    // next note.
    bool cancelPending_ = false;
    std::optional<link::DeviceHolds> held_;
};

} // namespace zorvane
