/*
 * Writes the complex texts in ProgsList to the device through the gateway, then checks the result
 * line by line against the exchange file. Showing the dialog queues FormShow, which marks the
 * dialog running, runs runSequence inside ui::guarded and emits sequenceEnded afterwards.
 * runSequence converts the texts in place, writes them to the exchange file and asks the gateway
 * to load the device. It then compares each exchange line with its text, retrying failures until
 * the shared attempts run out or the user cancels. On success the written names from ProgsListName
 * are listed in Memo2.
 */
#include "app/device/tpribor_form.h"

#include "app/device/device_wait.h"
#include "app/tmwork.h"
#include "app/ui/messages.h"
#include "app/ui/widgets.h"
#include "link/code_page.h"
#include "link/exchange_file.h"
#include "link/link_protocol.h"
#include "link/workspace.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <stdexcept>

namespace zorvane {

namespace {
constexpr char kDeviceName[] = ": Orvela Span HD";
// One budget of failed comparisons for the whole check, not per line: Retry is set once per
// sequence and never refilled between lines.
constexpr quint8 kAttempts = 10;
} // namespace

TPriborForm::TPriborForm(TMwork* parent) : QDialog(parent), form_(*parent) {
    setObjectName(QStringLiteral("PriborForm"));
    // The title bar keeps only the close box, which closeEvent turns into a cancel while the
    // sequence runs.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(427, 225);
    setModal(true);
    Label1 = ui::place<QLabel>(this, "Label1", 24, 24, 297, 17);
    Label2 = ui::place<QLabel>(this, "Label2", 24, 40, 297, 17);
    Label3 = ui::place<QLabel>(this, "Label3", 24, 56, 361, 33);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Button1 = ui::place<QPushButton>(this, "Button1", 320, 24, 80, 22);
    // Hidden until a successful write lists the complex names in it.
    Memo2 = ui::place<QPlainTextEdit>(this, "Memo2", 24, 88, 377, 89);
    Memo2->setReadOnly(true);
    Memo2->hide();
    ProgressBar2 = ui::place<QProgressBar>(this, "ProgressBar2", 24, 184, 377, 20);
    ProgressBar2->setOrientation(Qt::Horizontal);
    ProgressBar2->setValue(0);
    connect(Button1, &QPushButton::clicked, this, &TPriborForm::Button1Click);
}

QString TPriborForm::t(const char* id) const {
    return form_.GetLibItem(QLatin1String(id));
}

void TPriborForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the system is no new opening.
    if (event->spontaneous() || running_)
        return;
    // Once on screen, inside the dialog's own loop, so that it is drawn before the first wait.
    QMetaObject::invokeMethod(this, &TPriborForm::FormShow, Qt::QueuedConnection);
}

void TPriborForm::closeEvent(QCloseEvent* event) {
    // The close box during the sequence acts as the button: it cancels, the dialog stays.
    if (running_) {
        canceled = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TPriborForm::Button1Click() {
    // canceled is set even when nothing runs, but runSequence resets it at its start, so a stale
    // click cannot cancel the next write.
    canceled = true;
    if (!running_)
        accept();
}

void TPriborForm::FormShow() {
    running_ = true;
    ui::guarded(this, [this] { runSequence(); });
    running_ = false;
    Q_EMIT sequenceEnded();
}

void TPriborForm::runSequence() {
    canceled = false;
    Button1->setText(t("8899"));
    Memo2->hide();
    Label1->setText(t("8900") + QStringLiteral("..."));
    Label2->clear();
    Label3->clear();
    Delay(1000);

    Label1->setText(t("8903") + QLatin1String(kDeviceName));
    Delay(1000);

    Retry = kAttempts;
    Label2->setText(t("8904") + QStringLiteral("..."));
    ProgressBar2->setRange(0, int(ProgsList.size()));
    ProgressBar2->setValue(0);
    // Each text is replaced in place by ConvertStr's result, so the later comparison checks the
    // exchange file against the converted texts.
    for (QString& line : ProgsList) {
        line = ConvertStr(line);
        ProgressBar2->setValue(ProgressBar2->value() + 1);
        Delay(500);
    }

    const QString exchange = link::exchangeFilePath(form_.pathLibs());
    // DeleteAll ignores whether a file was there to remove.
    DeleteAll(exchange);
    QCoreApplication::processEvents();
    ProgressBar2->setValue(0);
    if (!link::writeTextsForDevice(exchange, ProgsList))
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\".").arg(exchange).toStdString());

    const QString reply = form_.GetewayInfo(QLatin1String(link::kFileToDevice));
    if (reply != QLatin1String(link::kReplyDone)) {
        Label3->setText(form_.GetLibItem(reply));
        Button1->setText(t("8919"));
        return;
    }

    // The device is already loaded; this pass shows the transfer one complex at a time.
    const int count = int(ProgsList.size());
    // There are two texts per complex, so the count shown is half. For example, 6 texts give
    // "/3]", and the label changes only on even indices: [1/3], [2/3], [3/3].
    const QString ofCount = QStringLiteral("/%1]").arg(count / 2);
    ProgressBar2->setValue(0);
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            Label2->setText(t("8905") + QStringLiteral("...    [") + QString::number(i / 2 + 1) +
                            ofCount);
        ProgressBar2->setValue(ProgressBar2->value() + 1);
        Delay(500);
    }

    Delay(1000);
    Label2->setText(t("8907"));
    Label3->setText(t("8908") + QStringLiteral("..."));

    ProgressBar2->setValue(0);
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            Label3->setText(t("8908") + QStringLiteral("... [") + QString::number(i / 2 + 1) +
                            ofCount);
        bool ok = false;
        // Each failed comparison spends one shared attempt, and every try waits 500 ms. The loop
        // stops on a match, when no attempts are left, or on a cancel from the button or close
        // box.
        do {
            ok = Compare(exchange, ProgsList.at(i), i);
            if (!ok)
                --Retry;
            Delay(500);
        } while (!ok && Retry != 0 && !canceled);
        // A cancel is checked first, so it is reported even when the line just matched.
        if (canceled) {
            Label2->setText(t("8920"));
            Button1->setText(t("8919"));
            return;
        }
        if (Retry == 0) {
            Label2->setText(t("8906"));
            Button1->setText(t("8919"));
            return;
        }
        ProgressBar2->setValue(ProgressBar2->value() + 1);
        Delay(500);
    }

    Label3->setText(t("8923"));
    Button1->setText(t("8919"));
    // The success text gets a second line, a heading for the names shown below; Label3 is made two
    // lines high for this.
    Label3->setText(Label3->text() + QLatin1Char('\n') + t("8909") + QLatin1Char(':'));
    Memo2->show();
    Memo2->clear();
    Memo2->setPlainText(ProgsListName.join(QLatin1Char('\n')));
}

bool TPriborForm::DeleteAll(const QString& filename) {
    // The result of the removal is ignored, so DeleteAll always returns true.
    QFile::remove(filename);
    return true;
}

bool TPriborForm::Compare(const QString& filename, const QString& data, int line) {
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\".").arg(filename).toStdString());
    QByteArray bytes = file.readAll();
    // With a UTF-8 byte-order mark the mark is stripped and the rest is decoded as UTF-8. Without
    // one the line goes through the ANSI code page via fromAnsi.
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    if (utf8)
        bytes.remove(0, 3);
    const QList<QByteArray> lines = link::splitExchangeLines(std::move(bytes));
    if (line < 0 || line >= lines.size())
        throw std::runtime_error(
            QStringLiteral("List index out of bounds (%1)").arg(line).toStdString());
    const QByteArray& raw = lines.at(line);
    return (utf8 ? QString::fromUtf8(raw) : link::fromAnsi(raw)) == data;
}

QString TPriborForm::ReplaceNull(const QString& Input) {
    QString out = Input;
    // Works on a copy and leaves the argument unchanged. Every NUL character becomes the exchange
    // file's field end.
    out.replace(QChar(0), QChar(link::kFileFieldEnd));
    return out;
}

QString TPriborForm::ConvertStr(const QString& str) {
    // The result is ReplaceNull's text encoded as UTF-8 and decoded again.
    return QString::fromUtf8(ReplaceNull(str).toUtf8());
}

} // namespace zorvane
