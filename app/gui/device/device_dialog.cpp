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
    connect(closeButton, &QPushButton::clicked, this, &DeviceDialog::cancelOrClose);
}

QString DeviceDialog::t(const char* id) const {
    return uiText(cat_, QLatin1String(id));
}

void DeviceDialog::showConnecting() {
    closeButton->setText(t(texts::Cancel));
    stageLabel->setText(t(texts::Connecting) + QStringLiteral("..."));
    progressLabel->clear();
    outcomeLabel->clear();
    link::pacedPauseMs(1000);

    stageLabel->setText(t(texts::Device) + QStringLiteral(": Orvela Span HD"));
    link::pacedPauseMs(1000);
}

void DeviceDialog::endWithReply(const QString& reply, const QString& more) {
    QString outcome = ownReplyText(reply);
    if (outcome.isEmpty())
        outcome = uiText(cat_, reply);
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

void DeviceDialog::cancelOrClose() {
    if (running_)
        cancel();
    else
        accept();
}

void DeviceDialog::startSequence() {
    running_ = true;
    ui::guarded(this, [this] { runSequence(); });
    running_ = false;
    Q_EMIT sequenceEnded();
}

} // namespace zorvane
