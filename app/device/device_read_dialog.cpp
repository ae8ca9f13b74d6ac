/*
 * Reads the device's complex texts back through the gateway and shows the read's progress. Showing
 * the dialog queues startSequence, which marks it running, runs runSequence and then emits
 * sequenceEnded. While the read runs, neither the button nor the close box ends the dialog. The
 * gateway writes the device into the workspace's exchange file, and the lines read from that file
 * end up in deviceTexts for whoever opened the dialog.
 */
#include "app/device/device_read_dialog.h"

#include "app/device/device_wait.h"
#include "app/main_window.h"
#include "app/ui/messages.h"
#include "app/ui/widgets.h"
#include "link/exchange_file.h"
#include "link/link_protocol.h"
#include "link/workspace.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <stdexcept>

namespace zorvane {

DeviceReadDialog::DeviceReadDialog(MainWindow* parent) : QDialog(parent), form_(*parent) {
    setObjectName(QStringLiteral("deviceReadDialog"));
    setFixedSize(428, 130);
    setModal(true);
    stageLabel = ui::place<QLabel>(this, "stageLabel", 24, 16, 300, 17);
    progressLabel = ui::place<QLabel>(this, "progressLabel", 24, 32, 300, 17);
    // The outcome line may be longer than the dialog is wide.
    outcomeLabel = ui::place<QLabel>(this, "outcomeLabel", 24, 48, 420, 17);
    closeButton = ui::place<QPushButton>(this, "closeButton", 312, 16, 96, 25);
    progressBar = ui::place<QProgressBar>(this, "progressBar", 24, 88, 385, 20);
    progressBar->setOrientation(Qt::Horizontal);
    progressBar->setValue(0);
    connect(closeButton, &QPushButton::clicked, this, &DeviceReadDialog::cancelOrClose);
}

QString DeviceReadDialog::t(const char* id) const {
    return form_.uiText(QLatin1String(id));
}

void DeviceReadDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the system is no new opening.
    if (event->spontaneous() || running_)
        return;
    // Queued, so the sequence starts from the dialog's own event loop once the show is complete. A
    // direct call would run the whole read, with its waits, before the dialog was ever drawn.
    QMetaObject::invokeMethod(this, &DeviceReadDialog::startSequence, Qt::QueuedConnection);
}

void DeviceReadDialog::closeEvent(QCloseEvent* event) {
    // The read goes on to its end; only then does the dialog close.
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The read has no cancel, so the button does nothing until the sequence has ended. After that it
// closes the dialog with accept.
void DeviceReadDialog::cancelOrClose() {
    if (!running_)
        accept();
}

void DeviceReadDialog::startSequence() {
    // running_ is cleared and sequenceEnded emitted only once ui::guarded has returned. Until then
    // closeEvent and cancelOrClose refuse to close the dialog.
    running_ = true;
    ui::guarded(this, [this] { runSequence(); });
    running_ = false;
    Q_EMIT sequenceEnded();
}

void DeviceReadDialog::runSequence() {
    closeButton->setText(t("8899"));
    stageLabel->setText(t("8900") + QStringLiteral("..."));
    progressLabel->clear();
    outcomeLabel->clear();
    Delay(1000);

    stageLabel->setText(t("8903") + QStringLiteral(": Orvela Span HD"));
    Delay(1000);

    progressBar->setRange(0, 10);
    progressBar->setValue(0);
    progressLabel->setText(t("9035") + QStringLiteral("..."));
    Delay(100);

    const QString reply = form_.requestGateway(QLatin1String(link::kDeviceToFile));
    // Any reply other than the done code is itself a text id: it is looked up and shown as the
    // outcome. deviceTexts stays empty then, which the caller takes as nothing read.
    if (reply != QLatin1String(link::kReplyDone)) {
        outcomeLabel->setText(form_.uiText(reply));
        closeButton->setText(t("8919"));
        return;
    }

    const QString exchange = link::exchangeFilePath(form_.workspace());
    std::optional<QStringList> lines = link::readTextsFromDevice(exchange);
    if (!lines)
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\".").arg(exchange).toStdString());
    deviceTexts = std::move(*lines);

    // The lines are already in deviceTexts, so this pass only steps the bar, one line per 500 ms.
    // For example, 4 lines show [1/4] through [4/4] over about two seconds.
    const int count = int(deviceTexts.size());
    progressBar->setMaximum(count);
    for (int v = 1; v <= count; ++v) {
        progressLabel->setText(t("9035") + QStringLiteral("... [%1/%2]").arg(v).arg(count));
        progressBar->setValue(progressBar->value() + 1);
        Delay(500);
    }
    outcomeLabel->setText(t("9037"));
    closeButton->setText(t("8919"));
}

} // namespace zorvane
