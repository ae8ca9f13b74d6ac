// The main window's side of the device transfer: the gateway request, the dialogs' wait, and
// the write and download buttons.
#include "app/complex/complex_editor.h"
#include "app/device/device_texts.h"
#include "app/device/device_wait.h"
#include "app/device/device_write_dialog.h"
#include "app/device/device_read_dialog.h"
#include "app/main_window.h"
#include "app/ui/messages.h"
#include "link/code_page.h"
#include "link/link_client.h"

#include <QLabel>

namespace zorvane {

QString MainWindow::requestGateway(const QString& operation) {
    return link::requestGateway(workspace_, operation);
}

void MainWindow::Delay(quint32 milliseconds) {
    zorvane::Delay(milliseconds);
}

void MainWindow::writeListToDevice() {
    ui::guarded(this, [this] {
        const ComplexList& list = complexEditor_->list();
        if (list.rowCount() == 0 || !writeDialog_)
            return;
        // Everything is built before the dialog's lists are touched, so a failure leaves them.
        const DeviceTexts texts(catalogue_);
        QStringList progs;
        QStringList names;
        QStringList refused;
        for (int r = 0; r < list.rowCount(); ++r) {
            const QString& name = list.row(r).name;
            if (!list.writable(r)) {
                refused << QStringLiteral("%1 \"%2\"").arg(r + 1).arg(name);
                continue;
            }
            progs << texts.complexText(name, list, r) << texts.stepsText(name, list, r);
            names << name;
        }
        if (!refused.isEmpty())
            ui::showMessage(this, catalogueText(catalogue_, QStringLiteral("40006"),
                                                QStringLiteral("These complexes are not written "
                                                               "to the device: %1"))
                                      .arg(refused.join(QStringLiteral(", "))));
        if (names.isEmpty())
            return;
        writeDialog_->deviceTexts = std::move(progs);
        writeDialog_->complexNames = std::move(names);
        ui::runModal(writeDialog_);
    });
}

namespace {

// One complex text read back from the device as a row of the list. Labels and steps are not
// read: the running time comes from the local catalogue.
ComplexRow rowFromDevice(const Catalogue& cat, const QString& line) {
    ComplexRow row;
    // The gateway's file was read one character per byte; the name's bytes are UTF-8.
    row.name = QString::fromUtf8(link::toAnsi(deviceField(line, 1)));
    row.count = deviceField(line, 2);
    row.divisor = deviceField(line, 3);
    QStringList ids;
    QStringList pauses;
    for (int p = 5;; p += 3) {
        const QString field = deviceField(line, p);
        if (field.isEmpty())
            break;
        const QStringList item = field.split(QLatin1Char(';'));
        if (item.size() < 2)
            throwIndexError(1);
        ids << item.at(0);
        pauses << item.at(1);
    }
    row.ids = ids.join(QLatin1Char(';'));
    row.pauses = pauses.join(QLatin1Char(';'));
    row.time = durationText(cat, complexSeconds(cat, row));
    return row;
}

} // namespace

void MainWindow::readListFromDevice() {
    ui::guarded(this, [this] {
        if (!readDialog_)
            return;
        readDialog_->deviceTexts.clear();
        ui::runModal(readDialog_);
        // A read that brought nothing (no gateway, no device, an empty device) keeps the user's
        // list: replacing it by nothing would only lose work.
        const QStringList lines = readDialog_->deviceTexts;
        if (lines.isEmpty())
            return;
        ComplexList& list = complexEditor_->list();
        list.clear();
        const auto show = [&] {
            complexEditor_->listChanged();
            totalTimeLabel->setText(durationText(catalogue_, list.totalDuration()));
        };
        try {
            for (const QString& line : lines)
                list.append(rowFromDevice(catalogue_, line));
        } catch (...) {
            show(); // the rows read until then stay
            throw;
        }
        show();
        complexEditor_->reportRowProblems();
    });
}

} // namespace zorvane
