/*
 * Connects the complex list editor with the device dialogs: the write and read buttons start
 * writeListToDevice and readListFromDevice, compareWithDevice runs the compare dialog, and each
 * list edit recomputes the gauge and the buttons' tooltips. Each operation fills its dialog's
 * input, runs it modally, takes its outcome once and, when the sequence ran, emits operationEnded
 * with a journal entry built from that outcome. A read replaces the list only when every line read
 * converts to a complex; a compare emits compared only when the dialog read the whole device.
 */
#include "app/gui/device/device_list_transfer.h"

#include "app/core/device/device_texts.h"
#include "app/core/device/device_usage.h"
#include "app/core/device/gateway_client.h"
#include "app/core/texts/locale_numbers.h"
#include "app/core/texts/text_catalogue.h"
#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/device/device_gauge.h"
#include "app/gui/device/device_read_dialog.h"
#include "app/gui/device/device_write_dialog.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/link_protocol.h"
#include "link/text_ids.h"

#include <QDateTime>
#include <QLocale>

namespace zorvane {

namespace {

// One complex text read back from the device as a row of the list, its running time from the
// local catalogue.
ComplexRow rowFromDevice(const Catalogue& cat, const QString& line) {
    ComplexRow row = complexFromDevice(line);
    // The running time is worked out from the local catalogue, not read from the device text.
    row.time = durationText(cat, complexSeconds(cat, row));
    return row;
}

// The journal's entry for a dialog's run that has just ended.
JournalEntry journalEntry(JournalEntry::Operation operation, const DeviceDialog::Outcome& outcome) {
    JournalEntry entry;
    // Stamped in UTC at the moment the dialog's run has been taken.
    entry.time = QDateTime::currentDateTimeUtc();
    entry.operation = operation;
    entry.reply = outcome.reply;
    entry.replyText = outcome.text;
    entry.check = outcome.check;
    // When the gateway named no device, the entry's device fields stay empty.
    if (outcome.device) {
        entry.deviceName = outcome.device->name;
        entry.deviceSerial = outcome.device->serial;
    }
    return entry;
}

// A complex the entry names, with its running time.
void addComplex(JournalEntry& entry, const Catalogue& cat, const ComplexRow& row) {
    entry.complexes << row.name;
    // A complex whose time cannot be read adds zero seconds, so the total is short by its time
    // rather than failing.
    entry.totalSeconds += readableComplexSeconds(cat, row).value_or(0);
}

QString joinLines(const QString& first, const QString& second) {
    // An empty second line gives the first alone, with no trailing line break.
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

} // namespace

DeviceListTransfer::DeviceListTransfer(QWidget* window, const DeviceButtons& buttons,
                                       DeviceWriteDialog& writeDialog, DeviceReadDialog& readDialog,
                                       DeviceReadDialog& compareDialog, const Catalogue& catalogue,
                                       ComplexListEditor& listEditor)
    : QObject(window), window_(window), buttons_(buttons), writeDialog_(writeDialog),
      readDialog_(readDialog), compareDialog_(compareDialog), cat_(catalogue),
      listEditor_(listEditor) {
    connect(buttons.writeDeviceButton, &ui::ImageButton::clicked, this,
            &DeviceListTransfer::writeListToDevice);
    connect(buttons.readDeviceButton, &ui::ImageButton::clicked, this,
            &DeviceListTransfer::readListFromDevice);
    connect(&listEditor_, &ComplexListEditor::listEdited, this, &DeviceListTransfer::refreshGauge);
}

// deviceTexts holds two texts per complex, its complex text then its steps text, so the even
// indices are the complex texts: [c0, s0, c1, s1] gives [c0, c1].
QStringList DeviceListTransfer::Load::complexTexts() const {
    QStringList texts;
    for (qsizetype i = 0; i < deviceTexts.size(); i += 2)
        texts << deviceTexts[i];
    return texts;
}

DeviceListTransfer::Load DeviceListTransfer::buildLoad() const {
    const ComplexList& list = listEditor_.list();
    const DeviceTexts texts(cat_);
    Load load;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString& name = list.row(r).name;
        if (!list.writable(r)) {
            // Refused rows are named by their 1-based number: row index 2 named X reads 3 "X".
            load.refused << QStringLiteral("%1 \"%2\"").arg(r + 1).arg(name);
            continue;
        }
        // An exception from these calls is not caught here, so a write stops before its dialog is
        // filled.
        const QString complexText = texts.complexText(name, list, r);
        const QString stepsText = texts.stepsText(name, list, r);
        load.deviceTexts << complexText << stepsText;
        load.names << name;
        // names, deviceTexts and seconds grow only for writable rows, so they stay aligned with
        // each other and not with the list's rows.
        load.seconds += readableComplexSeconds(cat_, list.row(r)).value_or(0);
    }
    return load;
}

DeviceUsage DeviceListTransfer::gaugeUsage() const {
    // Only as far as it takes to know the list does not fit: never more than a device's worth
    // of texts, however long the list.
    const ComplexList& list = listEditor_.list();
    const DeviceTexts texts(cat_);
    DeviceUsage usage;
    for (int r = 0; r < list.rowCount(); ++r) {
        // fits() is checked before each row, so counting stops after the first row that overflows;
        // counted false then marks the numbers as a lower bound.
        if (!usage.fits()) {
            usage.counted = false;
            break;
        }
        if (!list.writable(r))
            continue;
        try {
            // Only complex texts are measured, the same texts writeListToDevice measures, so the
            // gauge and the write agree on what fits.
            usage.add(texts.complexText(list.row(r).name, list, r));
        } catch (const ComplexError&) {
            // Its numbers are no numbers: it is not written, so it takes no room.
        }
    }
    return usage;
}

void DeviceListTransfer::refreshGauge() {
    const DeviceUsage usage = gaugeUsage();
    const QLocale locale;
    // Where counting stopped, the list needs at least what was counted.
    const QString atLeast = usage.counted ? QString() : QStringLiteral("≥");
    // Kilobytes with one decimal in the locale's form: 1536 bytes reads 1.5.
    const auto kilobytes = [](qsizetype bytes) { return localeDecimal(double(bytes) / 1024.0, 1); };
    buttons_.deviceGauge->setUsage(usage,
                                   tr("%1/%2 KB · %3/%4")
                                       .arg(atLeast + kilobytes(usage.bytes),
                                            kilobytes(DeviceUsage::capacityBytes()),
                                            atLeast + QString::number(usage.complexes),
                                            QString::number(DeviceUsage::capacityComplexes())),
                                   tr("Device memory: %1 of %2 bytes, %3 of %4 complexes")
                                       .arg(atLeast + locale.toString(usage.bytes),
                                            locale.toString(DeviceUsage::capacityBytes()),
                                            atLeast + QString::number(usage.complexes),
                                            QString::number(DeviceUsage::capacityComplexes())));

    // With no complex counted, the write tooltip has no second line.
    const QString writes =
        usage.complexes == 0 ? QString()
        : usage.fits()       ? tr("Complexes to write: %1 (%2 KB of %3 KB)")
                             .arg(QString::number(usage.complexes), kilobytes(usage.bytes),
                                  kilobytes(DeviceUsage::capacityBytes()))
                       : tr("The list does not fit into the device: remove some complexes.");
    buttons_.writeDeviceButton->setToolTip(joinLines(tr("Write the list to the device"), writes));
    const int rows = listEditor_.list().rowCount();
    buttons_.readDeviceButton->setToolTip(joinLines(
        tr("Read the list from the device"),
        rows > 0 ? tr("The complexes in the device replace those in the list (%1).").arg(rows)
                 : tr("The complexes in the device fill the list.")));
}

void DeviceListTransfer::writeListToDevice() {
    ui::guarded(window_, [this] {
        // An empty list writes nothing: no message, no dialog and no journal entry.
        if (listEditor_.list().rowCount() == 0)
            return;
        // Everything is built before the dialog's lists are touched, so a failure leaves them.
        Load load = buildLoad();
        // Refused complexes are reported, but the writable ones are still written.
        if (!load.refused.isEmpty())
            ui::showMessage(window_, tr("These complexes are not written to the "
                                        "device: %1")
                                         .arg(load.refused.join(QStringLiteral(", "))));
        // When every row was refused, the message is all that happens.
        if (load.names.isEmpty())
            return;
        // What the device cannot hold is refused before anything of it is touched.
        const DeviceUsage usage = deviceUsage(load.complexTexts());
        // The count is checked before the bytes, so a list too long in both gets the count
        // message.
        if (usage.complexes > DeviceUsage::capacityComplexes()) {
            ui::showMessage(window_, tr("The device holds at most %1 complexes; "
                                        "the list has %2. Remove some and "
                                        "write again.")
                                         .arg(DeviceUsage::capacityComplexes())
                                         .arg(usage.complexes));
            return;
        }
        if (usage.bytes > DeviceUsage::capacityBytes()) {
            ui::showMessage(window_, tr("The list needs %1 bytes; the device "
                                        "holds %2. Remove some complexes and "
                                        "write again.")
                                         .arg(usage.bytes)
                                         .arg(DeviceUsage::capacityBytes()));
            return;
        }
        // The device texts are moved out; the names are copied, since the journal entry takes them
        // after the run.
        writeDialog_.deviceTexts = std::move(load.deviceTexts);
        writeDialog_.complexNames = load.names;
        ui::runModal(&writeDialog_);
        // Nothing is journaled when the sequence never ran.
        if (const DeviceDialog::Outcome outcome = writeDialog_.takeOutcome(); outcome.ran) {
            JournalEntry entry = journalEntry(JournalEntry::Operation::Write, outcome);
            // The entry names what was sent and its total time, whatever the run's outcome.
            entry.complexes = std::move(load.names);
            entry.totalSeconds = load.seconds;
            Q_EMIT operationEnded(entry);
        }
    });
}

void DeviceListTransfer::readListFromDevice() {
    ui::guarded(window_, [this] {
        // Cleared first, so a run that reads nothing leaves no lines from an earlier read.
        readDialog_.deviceTexts.clear();
        ui::runModal(&readDialog_);
        const DeviceDialog::Outcome outcome = readDialog_.takeOutcome();
        if (!outcome.ran)
            return;
        JournalEntry entry = journalEntry(JournalEntry::Operation::Read, outcome);
        // A read that brought nothing (no gateway, no device, an empty device) keeps the user's
        // list: replacing it by nothing would only lose work.
        const QStringList lines = readDialog_.deviceTexts;
        if (lines.isEmpty()) {
            Q_EMIT operationEnded(entry);
            return;
        }
        // The device's list replaces the user's only when all of it reads as complexes.
        std::vector<ComplexRow> rows;
        try {
            for (const QString& line : lines)
                rows.push_back(rowFromDevice(cat_, line));
        } catch (const std::exception&) {
            // Lines that do not all convert are journaled as an unreadable device memory, with the
            // window's own text, and the list stays as it was.
            entry.reply = QLatin1String(link::kReplyMemoryUnreadable);
            entry.replyText = ownReplyText(entry.reply);
            Q_EMIT operationEnded(entry);
            ui::showMessage(window_, entry.replyText);
            return;
        }
        for (const ComplexRow& row : rows)
            addComplex(entry, cat_, row);
        // The journal gets the entry before the list is replaced; listRead follows the
        // replacement.
        Q_EMIT operationEnded(entry);
        listEditor_.replaceRows(std::move(rows));
        listEditor_.showListTotal(false);
        Q_EMIT listRead();
        // Problems of the new list are reported only after it has replaced the old one.
        if (const std::optional<UserMessage> problems = listProblemsMessage(listEditor_.list()))
            ui::showMessage(window_, problems->text, problems->details);
    });
}

void DeviceListTransfer::compareWithDevice() {
    ui::guarded(window_, [this] {
        compareDialog_.deviceTexts.clear();
        ui::runModal(&compareDialog_);
        const DeviceDialog::Outcome outcome = compareDialog_.takeOutcome();
        if (!outcome.ran)
            return;
        // The journal names the list's complexes, what was compared with the device.
        JournalEntry entry = journalEntry(JournalEntry::Operation::Compare, outcome);
        const ComplexList& list = listEditor_.list();
        // Every row of the list is named, the unwritable ones too.
        for (int r = 0; r < list.rowCount(); ++r)
            addComplex(entry, cat_, list.row(r));
        // Only the whole device tells what it holds; the dialog has said why there is nothing.
        if (!compareDialog_.readWhole) {
            Q_EMIT operationEnded(entry);
            return;
        }
        const DeviceComparison comparison =
            zorvane::compareWithDevice(cat_, list, compareDialog_.deviceTexts);
        // Its outcome is what the comparison found.
        entry.reply = QLatin1String(link::kReplyDone);
        entry.replyText = ComparisonWords::summary(comparison);
        Q_EMIT operationEnded(entry);
        Q_EMIT compared(comparison);
    });
}

} // namespace zorvane
