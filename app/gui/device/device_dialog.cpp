/*
 * Runs the device dialogs' shared sequence: showing the dialog queues startSequence, which marks
 * the run, resets the outcome, calls the subclass's runSequence inside ui::guarded and emits
 * sequenceEnded afterwards. During the run, request() hands one operation to the gateway and
 * routes its notes through takeNote, which moves the progress line and the bar within the share
 * last set by barShare and keeps the last holds note. Cancel sets canceled_ and asks the gateway
 * to stop; when gateway_.cancel() returns false, the ask is repeated with each later note.
 * endWithReply or endCanceled records the outcome for takeOutcome and turns the button into Close.
 */
#include "app/gui/device/device_dialog.h"

#include "app/core/device/gateway_client.h"
#include "app/core/texts/text_catalogue.h"
#include "app/gui/widgets/messages.h"
#include "app/gui/widgets/widgets.h"
#include "link/event_wait.h"
#include "link/link_protocol.h"
#include "link/text_ids.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace zorvane {

DeviceDialog::DeviceDialog(const Catalogue& catalogue, GatewayClient& gateway, QWidget* parent)
    : QDialog(parent), cat_(catalogue), gateway_(gateway) {
    setModal(true);
    // Each dialog places these at its own designed positions.
    stageLabel = ui::place<QLabel>(this, "stageLabel", 0, 0, 0, 0);
    progressLabel = ui::place<QLabel>(this, "progressLabel", 0, 0, 0, 0);
    outcomeLabel = ui::place<QLabel>(this, "outcomeLabel", 0, 0, 0, 0);
    outcomeLabel->setWordWrap(true);
    closeButton = ui::place<QPushButton>(this, "closeButton", 0, 0, 0, 0);
    progressBar = ui::place<QProgressBar>(this, "progressBar", 0, 0, 0, 0);
    progressBar->setOrientation(Qt::Horizontal);
    progressBar->setValue(0);
    // One button serves both roles: cancelOrClose decides by running_, so only its caption has to
    // change between Cancel and Close.
    connect(closeButton, &QPushButton::clicked, this, &DeviceDialog::cancelOrClose);
}

// Looks the id up in the catalogue through uiText, the id taken as Latin-1.
QString DeviceDialog::t(const char* id) const {
    return uiText(cat_, QLatin1String(id));
}

void DeviceDialog::showOpening() {
    closeButton->setText(t(texts::Cancel));
    stageLabel->setText(t(texts::Connecting) + QStringLiteral("..."));
    progressLabel->clear();
    outcomeLabel->clear();
    progressBar->setRange(0, kBarEnd);
    // Resets the share to the whole bar and the bar to empty, so a reopened dialog does not start
    // from the last run's position.
    barShare(0, kBarEnd);
}

void DeviceDialog::showConnecting() {
    endStage();
    stageLabel->setText(t(texts::Device) + QStringLiteral(": Orvela Span HD"));
}

void DeviceDialog::endStage() {
    link::processPendingEvents();
}

void DeviceDialog::barShare(int from, int to) {
    shareFrom_ = from;
    shareTo_ = to;
    progressBar->setValue(from);
}

// Maps done/total onto the current share: with share 200..600 and 3 of 4 done, 3 * 400 / 4 = 300
// and the bar shows 500. Multiplying before dividing in qint64 keeps the fraction; the division
// truncates.
void DeviceDialog::barAt(qint64 done, qint64 total) {
    // A zero or negative total leaves the bar where it is, so there is no division by zero.
    if (total <= 0)
        return;
    // done is clamped into 0..total, so the bar never leaves the current share.
    const qint64 part = std::clamp<qint64>(done, 0, total) * (shareTo_ - shareFrom_) / total;
    progressBar->setValue(shareFrom_ + int(part));
}

// Picks the sentence from the holds note: unchanged, cleared, whole equal to complexes, or a
// partial load, e.g. whole 3 of complexes 10 reads "the first 3 of the 10 complexes".
QString DeviceDialog::heldText(const link::DeviceHolds& held) const {
    if (!held.changed)
        return tr("Nothing was changed on the device.");
    if (held.whole == 0)
        return tr("The device was cleared and now holds no complex.");
    if (held.whole == held.complexes)
        return tr("The device holds all %1 complexes; not all of them were checked.")
            .arg(held.complexes);
    return tr("The device was cleared and holds the first %1 of the %2 complexes.")
        .arg(held.whole)
        .arg(held.complexes);
}

QString DeviceDialog::request(const char* operation) {
    // Each request starts with no holds note, no pending cancel and no Cancel carried over;
    // requesting_ marks the span in which cancel() forwards to the gateway.
    held_.reset();
    cancelPending_ = false;
    requesting_ = true;
    const QString reply = gateway_.request(QLatin1String(operation),
                                           [this](const QByteArray& note) { takeNote(note); });
    requesting_ = false;
    // Taken after every request, so the device named by the last request is the one the outcome
    // keeps.
    outcome_.device = gateway_.lastDevice();
    return reply;
}

// A note is either progress or holds; other notes change nothing but still give a pending Cancel
// another try.
void DeviceDialog::takeNote(const QByteArray& note) {
    if (const std::optional<link::TransferProgress> progress = link::progressNote(note)) {
        progressLabel->setText(progressText(*progress));
        barAt(progress->done, progress->total);
    } else if (const std::optional<link::DeviceHolds> held = link::holdsNote(note)) {
        held_ = held;
    }
    // The gateway runs our request now: the Cancel it could not take before reaches it.
    if (cancelPending_)
        cancelPending_ = !gateway_.cancel();
}

// canceled_ is always set; the gateway is asked only during a request and only when no ask is
// already pending, and a refused ask is left pending for takeNote.
void DeviceDialog::cancel() {
    canceled_ = true;
    if (requesting_ && !cancelPending_)
        cancelPending_ = !gateway_.cancel();
}

void DeviceDialog::setOutcome(const QString& reply, const QString& text) {
    outcome_.reply = reply;
    outcome_.text = text;
}

void DeviceDialog::endCanceled(const QString& more) {
    // The outcome is the canceled reply however far the run got; `more` is shown but not recorded.
    setOutcome(QLatin1String(link::kReplyCanceled), t(texts::CanceledByUser));
    progressLabel->setText(t(texts::CanceledByUser));
    outcomeLabel->setText(more);
    closeButton->setText(t(texts::DeviceDialogClose));
}

void DeviceDialog::endWithReply(const QString& reply, const QString& more) {
    QString outcome = ownReplyText(reply);
    if (outcome.isEmpty())
        outcome = uiText(cat_, reply);
    // The outcome is recorded before the diagnostic and `more` are appended, so the journal keeps
    // only the reply's own text. That text comes from ownReplyText, or from the catalogue's text
    // for the reply code when ownReplyText gives none.
    setOutcome(reply, outcome);
    // Without its gateway the user also sees why, when the gateway's log tells.
    if (reply == QLatin1String(link::kReplyLinkFailed))
        if (const QString why = gateway_.lastDiagnostic(); !why.isEmpty())
            outcome += QLatin1Char('\n') + why;
    if (!more.isEmpty())
        outcome += QLatin1Char('\n') + more;
    outcomeLabel->setText(outcome);
    closeButton->setText(t(texts::DeviceDialogClose));
}

void DeviceDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the system is no new opening.
    if (event->spontaneous() || running_)
        return;
    // Nothing of the last run shows while this one starts.
    showOpening();
    // Once on screen, inside the dialog's own loop, so that it is drawn before the first wait.
    QMetaObject::invokeMethod(this, &DeviceDialog::startSequence, Qt::QueuedConnection);
}

void DeviceDialog::closeEvent(QCloseEvent* event) {
    // The close box during the sequence acts as the button: the dialog stays until it ends.
    if (running_) {
        cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// accept() closes the dialog only after the sequence has ended.
void DeviceDialog::cancelOrClose() {
    if (running_)
        cancel();
    else
        accept();
}

// running_ is set first, so a Close or a new show during the run is treated as a Cancel or
// ignored; outcome_.ran is set before runSequence, so takeOutcome reports the run even when it
// throws.
void DeviceDialog::startSequence() {
    running_ = true;
    canceled_ = false;
    outcome_ = Outcome();
    outcome_.ran = true;
    ui::guarded(this, [this] {
        try {
            runSequence();
        } catch (const std::exception& e) {
            // A failure of the window's own (the exchange file): shown as the error it is.
            if (outcome_.text.isEmpty())
                outcome_.text = QString::fromUtf8(e.what());
            throw;
        }
    });
    // Reached after ui::guarded returns; listeners of sequenceEnded then see running() as false.
    running_ = false;
    Q_EMIT sequenceEnded();
}

} // namespace zorvane
