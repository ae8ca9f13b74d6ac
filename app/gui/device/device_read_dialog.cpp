/*
 * Lays out the read dialog and runs its read: the gateway copies the device into the exchange
 * file, whose lines become deviceTexts. Cancel before or during the request ends with deviceTexts
 * empty; any other reply that is not done ends through endWithReply, and only a full read or an
 * empty-device reply leaves readWhole set.
 */
#include "app/gui/device/device_read_dialog.h"

#include "app/core/device/gateway_client.h"
#include "link/event_wait.h"
#include "link/exchange_file.h"
#include "link/link_protocol.h"
#include "link/text_ids.h"
#include "link/workspace.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <stdexcept>

namespace zorvane {

DeviceReadDialog::DeviceReadDialog(const Catalogue& catalogue, GatewayClient& gateway,
                                   QWidget* parent)
    : DeviceDialog(catalogue, gateway, parent) {
    setObjectName(QStringLiteral("deviceReadDialog"));
    setFixedSize(428, 130);
    stageLabel->setGeometry(24, 16, 300, 17);
    progressLabel->setGeometry(24, 32, 300, 17);
    // The outcome may take two lines: a failure and its reason.
    outcomeLabel->setGeometry(24, 48, 385, 36);
    outcomeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    closeButton->setGeometry(312, 16, 96, 25);
    progressBar->setGeometry(24, 88, 385, 20);
}

QString DeviceReadDialog::progressText(const link::TransferProgress& progress) const {
    return t(texts::Reading) +
           QStringLiteral("... [%1/%2]").arg(progress.complex).arg(progress.complexes);
}

void DeviceReadDialog::stopKeepingList() {
    deviceTexts.clear();
    endCanceled(tr("The list was not changed."));
}

void DeviceReadDialog::runSequence() {
    // Cleared first, so that a run which stops early never counts as a whole read left over from
    // an earlier run.
    readWhole = false;
    showConnecting();

    // Reading goes on with the gateway's notes, which fill the whole bar.
    progressLabel->setText(t(texts::Reading) + QStringLiteral("..."));
    // Lets a Cancel click made while connecting reach canceled_ before the request starts.
    link::processPendingEvents();
    if (canceled_) {
        stopKeepingList();
        return;
    }

    const QString reply = request(link::kDeviceToFile);
    if (reply == QLatin1String(link::kReplyCanceled) || canceled_) {
        stopKeepingList();
        return;
    }
    if (reply != QLatin1String(link::kReplyDone)) {
        // An empty device counts as read whole, with nothing on it.
        readWhole = reply == QLatin1String(link::kReplyDeviceEmpty);
        endWithReply(reply);
        return;
    }

    const QString exchange = link::exchangeFilePath(gateway_.workspace());
    std::optional<QStringList> lines = link::readTextsFromDevice(exchange);
    if (!lines) {
        // The outcome is set before the exception leaves runSequence.
        setOutcome(QLatin1String(link::kReplyFileReadFailed), {});
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\".").arg(exchange).toStdString());
    }
    deviceTexts = std::move(*lines);
    readWhole = true;

    const qsizetype count = deviceTexts.size();
    // Both numbers are the line count: 12 lines read show "[12/12]".
    progressLabel->setText(t(texts::Reading) + QStringLiteral("... [%1/%1]").arg(count));
    // The bar, filled by the gateway's notes while reading, is set full.
    barAt(1, 1);
    setOutcome(reply, t(texts::ReadingComplete));
    outcomeLabel->setText(t(texts::ReadingComplete));
    closeButton->setText(t(texts::DeviceDialogClose));
}

} // namespace zorvane
