// The main window's side of the device transfer: the gateway request, the dialogs' wait, and
// the write and download buttons.
#include "app/complex/complex_editor.h"
#include "app/device/device_texts.h"
#include "app/device/device_wait.h"
#include "app/device/tpribor_form.h"
#include "app/device/tpribor_load_form.h"
#include "app/tmwork.h"
#include "app/ui/messages.h"
#include "link/code_page.h"
#include "link/link_client.h"

#include <QLabel>

namespace zorvane {

QString TMwork::GetewayInfo(const QString& OperationType) {
    return link::requestGateway(pathLibs_, OperationType);
}

void TMwork::Delay(quint32 dwMilliseconds) {
    zorvane::Delay(dwMilliseconds);
}

void TMwork::Image16Click() {
    ui::guarded(this, [this] {
        const ComplexList& list = complexEditor_->list();
        if (list.rowCount() == 0 || !priborForm_)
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
            progs << texts.complexStr(name, list, r) << texts.FreqStr(name, list, r);
            names << name;
        }
        if (!refused.isEmpty())
            ui::showMessage(this, catalogueText(catalogue_, QStringLiteral("40006"),
                                                QStringLiteral("These complexes are not written "
                                                               "to the device: %1"))
                                      .arg(refused.join(QStringLiteral(", "))));
        if (names.isEmpty())
            return;
        priborForm_->ProgsList = std::move(progs);
        priborForm_->ProgsListName = std::move(names);
        ui::runModal(priborForm_);
    });
}

namespace {

// One complex text read back from the device as a row of the list. Labels and steps are not
// read: the running time comes from the local catalogue.
ComplexRow rowFromDevice(const Catalogue& cat, const QString& line) {
    ComplexRow row;
    // The gateway's file was read one character per byte; the name's bytes are UTF-8.
    row.name = QString::fromUtf8(link::toAnsi(getSubStr(line, 1)));
    row.count = getSubStr(line, 2);
    row.divfactor = getSubStr(line, 3);
    QStringList ids;
    QStringList pauses;
    for (int p = 5;; p += 3) {
        const QString field = getSubStr(line, p);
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
    row.time = TimeToStr(cat, complexDuration(cat, row));
    return row;
}

} // namespace

void TMwork::Image4Click() {
    ui::guarded(this, [this] {
        if (!priborLoadForm_)
            return;
        priborLoadForm_->ProgsList.clear();
        ui::runModal(priborLoadForm_);
        // A read that brought nothing (no gateway, no device, an empty device) keeps the user's
        // list: replacing it by nothing would only lose work.
        const QStringList lines = priborLoadForm_->ProgsList;
        if (lines.isEmpty())
            return;
        ComplexList& list = complexEditor_->list();
        list.clear();
        const auto show = [&] {
            complexEditor_->listChanged();
            Label18->setText(TimeToStr(catalogue_, list.totalDuration()));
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
