/*
 * Runs a device read in a modal dialog. Showing the dialog queues FormShow, which sets running_,
 * runs runSequence through ui::guarded and then emits sequenceEnded. runSequence updates the
 * labels with library texts, asks the main form's gateway to copy the device into the exchange
 * file, reads that file's lines into ProgsList and steps the progress bar once per line. While
 * running_ is set, both Close and Button1 are refused.
 */
#include "app/device/tpribor_load_form.h"

#include "app/device/device_wait.h"
#include "app/tmwork.h"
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

// The parent is dereferenced to bind form_, so it must not be null.
TPriborLoadForm::TPriborLoadForm(TMwork* parent) : QDialog(parent), form_(*parent) {
    setObjectName(QStringLiteral("PriborLoadForm"));
    setFixedSize(428, 130);
    setModal(true);
    Label1 = ui::place<QLabel>(this, "Label1", 24, 16, 300, 17);
    Label2 = ui::place<QLabel>(this, "Label2", 24, 32, 300, 17);
    // The outcome line may be longer than the dialog is wide.
    Label3 = ui::place<QLabel>(this, "Label3", 24, 48, 420, 17);
    Button1 = ui::place<QPushButton>(this, "Button1", 312, 16, 96, 25);
    ProgressBar2 = ui::place<QProgressBar>(this, "ProgressBar2", 24, 88, 385, 20);
    ProgressBar2->setOrientation(Qt::Horizontal);
    ProgressBar2->setValue(0);
    connect(Button1, &QPushButton::clicked, this, &TPriborLoadForm::Button1Click);
}

// Looks up a text by its library id through the main form.
QString TPriborLoadForm::t(const char* id) const {
    return form_.GetLibItem(QLatin1String(id));
}

void TPriborLoadForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the system is no new opening.
    if (event->spontaneous() || running_)
        return;
    // The call is queued, so FormShow starts from the event loop after showEvent has returned, not
    // inside the show handling.
    QMetaObject::invokeMethod(this, &TPriborLoadForm::FormShow, Qt::QueuedConnection);
}

void TPriborLoadForm::closeEvent(QCloseEvent* event) {
    // The read goes on to its end; only then does the dialog close.
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// While the read runs, the button does nothing; afterwards it closes the dialog as accepted.
void TPriborLoadForm::Button1Click() {
    if (!running_)
        accept();
}

void TPriborLoadForm::FormShow() {
    // closeEvent and Button1Click read this flag, so the dialog cannot be closed until runSequence
    // returns.
    running_ = true;
    ui::guarded(this, [this] { runSequence(); });
    running_ = false;
    // Emitted after a gateway refusal as well as after a full read.
    Q_EMIT sequenceEnded();
}

void TPriborLoadForm::runSequence() {
    Button1->setText(t("8899"));
    Label1->setText(t("8900") + QStringLiteral("..."));
    Label2->clear();
    Label3->clear();
    Delay(1000);

    Label1->setText(t("8903") + QStringLiteral(": Orvela Span HD"));
    Delay(1000);

    // This range is a placeholder; setMaximum below replaces it once the number of lines is known.
    ProgressBar2->setRange(0, 10);
    ProgressBar2->setValue(0);
    Label2->setText(t("9035") + QStringLiteral("..."));
    Delay(100);

    const QString reply = form_.GetewayInfo(QLatin1String(link::kDeviceToFile));
    // Any reply other than kReplyDone is used as a library id, and its text is shown as the
    // outcome.
    if (reply != QLatin1String(link::kReplyDone)) {
        Label3->setText(form_.GetLibItem(reply));
        Button1->setText(t("8919"));
        return;
    }

    const QString exchange = link::exchangeFilePath(form_.pathLibs());
    std::optional<QStringList> lines = link::readTextsFromDevice(exchange);
    // A failed read throws, so the exception reaches ui::guarded and ProgsList keeps its old
    // content.
    if (!lines)
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\".").arg(exchange).toStdString());
    ProgsList = std::move(*lines);

    // With 3 lines the label shows [1/3], [2/3], [3/3] and the bar goes 1, 2, 3 of 3. With 0 lines
    // the loop is skipped and the maximum is 0.
    const int count = int(ProgsList.size());
    ProgressBar2->setMaximum(count);
    for (int v = 1; v <= count; ++v) {
        Label2->setText(t("9035") + QStringLiteral("... [%1/%2]").arg(v).arg(count));
        ProgressBar2->setValue(ProgressBar2->value() + 1);
        Delay(500);
    }
    Label3->setText(t("9037"));
    Button1->setText(t("8919"));
}

} // namespace zorvane
