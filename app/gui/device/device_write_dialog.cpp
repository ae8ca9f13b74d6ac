#include "app/gui/device/device_write_dialog.h"

#include "app/core/device/gateway_client.h"
#include "app/core/texts/text_catalogue.h"
#include "app/gui/widgets/widgets.h"
#include "link/exchange_file.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/text_ids.h"
#include "link/workspace.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <stdexcept>

namespace zorvane {

namespace {
// How often the check reads a line of the exchange file that differs, over the whole list.
constexpr quint8 kAttempts = 10;
// The bar's shares: preparing the texts, the gateway's load (its notes), the check.
constexpr int kPreparedAt = 20;
constexpr int kLoadedAt = 990;
} // namespace

DeviceWriteDialog::DeviceWriteDialog(const Catalogue& catalogue, GatewayClient& gateway,
                                     QWidget* parent)
    : DeviceDialog(catalogue, gateway, parent) {
    setObjectName(QStringLiteral("deviceWriteDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(427, 225);
    stageLabel->setGeometry(24, 24, 297, 17);
    progressLabel->setGeometry(24, 40, 297, 17);
    outcomeLabel->setGeometry(24, 56, 361, 33);
    outcomeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    closeButton->setGeometry(320, 24, 80, 22);
    writtenList = ui::place<QPlainTextEdit>(this, "writtenList", 24, 88, 377, 89);
    writtenList->setReadOnly(true);
    writtenList->hide();
    progressBar->setGeometry(24, 184, 377, 20);
}

QString DeviceWriteDialog::progressText(const link::TransferProgress& progress) const {
    const QString count = QStringLiteral("[%1/%2]").arg(progress.complex).arg(progress.complexes);
    return progress.stage == link::TransferProgress::Stage::Checking
               ? t(texts::Verifying) + QStringLiteral("... ") + count
               : t(texts::Sending) + QStringLiteral("...    ") + count;
}

QString DeviceWriteDialog::wholeListWritten() const {
    return tr("The device holds the whole list (%1 complexes), written and checked.")
        .arg(complexNames.size());
}

void DeviceWriteDialog::showOpening() {
    DeviceDialog::showOpening();
    writtenList->hide();
}

void DeviceWriteDialog::runSequence() {
    showConnecting();

    progressLabel->setText(t(texts::PreparingData) + QStringLiteral("..."));
    barShare(0, kPreparedAt);
    for (qsizetype i = 0; i < deviceTexts.size(); ++i) {
        deviceTexts[i] = link::exchangeText(deviceTexts[i]);
        barAt(i + 1, deviceTexts.size());
    }
    const QString exchange = link::exchangeFilePath(gateway_.workspace());
    endStage();
    // Nothing has gone to the gateway yet.
    if (canceled_) {
        endCanceled(heldText(link::DeviceHolds{}));
        return;
    }
    if (!link::writeTextsForDevice(exchange, deviceTexts)) {
        setOutcome(QLatin1String(link::kReplyFileWriteFailed), {});
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\".").arg(exchange).toStdString());
    }

    barShare(kPreparedAt, kLoadedAt);
    const QString reply = request(link::kFileToDevice);
    // The gateway's load ends with its read-back pass: done means it passed.
    if (reply == QLatin1String(link::kReplyDone))
        outcome_.check = JournalEntry::Check::Passed;
    else if (reply == QLatin1String(link::kReplyVerifyFailed))
        outcome_.check = JournalEntry::Check::Failed;
    if (reply == QLatin1String(link::kReplyCanceled)) {
        endCanceled(heldText(heldAfterStop().value_or(link::DeviceHolds{})));
        return;
    }
    if (reply != QLatin1String(link::kReplyDone)) {
        // A gateway that went away after it had cleared the device left it half written.
        const bool partial = reply == QLatin1String(link::kReplyLinkFailed) &&
                             link::loadLeftUnfinished(gateway_.workspace());
        QString more;
        if (partial)
            more = tr("The device may now hold only part of the list: "
                      "write the list again.");
        else if (heldAfterStop())
            more = heldText(*heldAfterStop()); // a device too slow: what it was left holding
        endWithReply(reply, more);
        return;
    }
    // Cancel came when the gateway had written and checked everything.
    if (canceled_) {
        endCanceled(wholeListWritten());
        setOutcome(reply, wholeListWritten());
        return;
    }

    // The gateway has written and checked the device; the exchange file it took must still be
    // the list's, line for line.
    endStage();
    progressLabel->setText(t(texts::TransferComplete));
    outcomeLabel->setText(t(texts::Verifying) + QStringLiteral("..."));
    barShare(kLoadedAt, kBarEnd);
    const int count = int(deviceTexts.size());
    const QString ofCount = QStringLiteral("/%1]").arg(count / 2);
    quint8 attemptsLeft = kAttempts;
    // Read once, and again for each further attempt at a line that differs.
    QStringList written = link::readWrittenTexts(exchange);
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            outcomeLabel->setText(t(texts::Verifying) + QStringLiteral("... [") +
                                  QString::number(i / 2 + 1) + ofCount);
        while (!link::exchangeLineEquals(written, deviceTexts.at(i), i)) {
            if (--attemptsLeft == 0) {
                setOutcome(QLatin1String(link::kReplyWriteFailed), t(texts::WriteFailed));
                progressLabel->setText(t(texts::WriteFailed));
                closeButton->setText(t(texts::DeviceDialogClose));
                return;
            }
            written = link::readWrittenTexts(exchange);
        }
        barAt(i + 1, count);
    }
    endStage();
    if (canceled_) {
        endCanceled(wholeListWritten());
        setOutcome(reply, wholeListWritten());
        return;
    }

    setOutcome(reply, t(texts::WrittenSuccessfully));
    outcomeLabel->setText(t(texts::WrittenSuccessfully) + QLatin1Char('\n') +
                          t(texts::WrittenToDevice) + QLatin1Char(':'));
    closeButton->setText(t(texts::DeviceDialogClose));
    writtenList->setPlainText(complexNames.join(QLatin1Char('\n')));
    writtenList->show();
}

} // namespace zorvane
