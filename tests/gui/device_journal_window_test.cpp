// The device journal window as the user meets it: opened from the Device menu, newest first,
// following operations recorded while it is open, its text and date filters, the retention
// choice, and the export of what it shows; and a journal that cannot be written, told once.

#include "complex_fixture.h"

#include "app/core/journal/device_journal.h"
#include "app/gui/device/device_journal_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

using namespace complex_test;

namespace {

JournalEntry entry(const QDateTime& time, JournalEntry::Operation operation, const QString& device,
                   const QString& serial) {
    JournalEntry e;
    e.time = time;
    e.operation = operation;
    e.listFile = QStringLiteral("abend.csv");
    e.complexes = {QStringLiteral("Schlaf gut"), QStringLiteral("Ruhe")};
    e.totalSeconds = 600;
    e.deviceName = device;
    e.deviceSerial = serial;
    e.reply = QStringLiteral("1");
    e.replyText = QStringLiteral("done");
    e.check = operation == JournalEntry::Operation::Write ? JournalEntry::Check::Passed
                                                          : JournalEntry::Check::NotApplicable;
    return e;
}

QStringList columnTexts(const QTableWidget* table, int column) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, column)->text();
    return out;
}

} // namespace

class DeviceJournalWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsFiltersFollowsAndExports();
    void aJournalThatCannotBeWrittenIsToldOnce();
};

void DeviceJournalWindowTest::showsFiltersFollowsAndExports() {
    Session s;
    QVERIFY(s.window);
    MainWindow& w = *s.window;
    DeviceJournal& journal = w.deviceJournal();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(journal.record(entry(now.addDays(-200), JournalEntry::Operation::Write,
                                 QStringLiteral("Orvela"), QStringLiteral("SN-1"))));
    QVERIFY(journal.record(entry(now.addDays(-2), JournalEntry::Operation::Read,
                                 QStringLiteral("Orvela"), QStringLiteral("SN-2"))));

    w.deviceJournalAction->trigger();
    auto& window = part<DeviceJournalWindow>(w, "deviceJournalWindow");
    QVERIFY(window.isVisible());
    auto& table = part<QTableWidget>(window, "journalTable");
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(columnTexts(&table, DeviceJournalWindow::Device),
             (QStringList{"Orvela (SN-2)", "Orvela (SN-1)"}));
    QCOMPARE(table.item(0, DeviceJournalWindow::Complexes)->toolTip(),
             QStringLiteral("Schlaf gut\nRuhe"));

    // A write made while it is open shows at once, on top, with the list's file (none yet).
    JournalEntry write = entry(now, JournalEntry::Operation::Write, QStringLiteral("Zorvane demo"),
                               QStringLiteral("DEMO-0001"));
    write.listFile = QStringLiteral("ignored.csv");
    w.recordDeviceOperation(write);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(window.shown().front().deviceSerial, QStringLiteral("DEMO-0001"));
    QCOMPARE(window.shown().front().listFile, QString());

    // The text is looked for in every column; the dates are the user's.
    auto& filter = part<QLineEdit>(window, "journalFilter");
    filter.setText(QStringLiteral("sn-1"));
    QCOMPARE(table.rowCount(), 1);
    filter.setText(QStringLiteral("orvela"));
    QCOMPARE(table.rowCount(), 2);
    part<QDateEdit>(window, "journalFrom").setDate(QDate::currentDate().addDays(-30));
    part<QCheckBox>(window, "journalFromCheck").setChecked(true);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(window.shown().front().deviceSerial, QStringLiteral("SN-2"));

    // What is shown is exported, row for row.
    const QString csv = s.workspace.path(QStringLiteral("journal.csv"));
    s.answers.fileToChoose = csv;
    part<QPushButton>(window, "journalExport").click();
    QCOMPARE(s.answers.dialogs.size(), 1);
    QCOMPARE(s.answers.dialogs.last().defaultSuffix, QStringLiteral("csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.count("\r\n"), 1 + table.rowCount());
    QVERIFY(bytes.contains(",SN-2,"));
    QVERIFY(!bytes.contains("SN-1"));

    // A shorter retention removes what it no longer allows, and is kept for the next start.
    filter.clear();
    part<QCheckBox>(window, "journalFromCheck").setChecked(false);
    QCOMPARE(table.rowCount(), 3);
    auto& retention = part<QComboBox>(window, "journalRetention");
    QCOMPARE(retention.currentText(), retentionText(JournalRetention::TwoYears));
    retention.setCurrentIndex(retention.findText(retentionText(JournalRetention::ThreeMonths)));
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(readJournalRetention(link::workspaceFolder()), JournalRetention::ThreeMonths);
    QVERIFY(s.answers.messages.isEmpty());
}

void DeviceJournalWindowTest::aJournalThatCannotBeWrittenIsToldOnce() {
    Session s;
    QVERIFY(s.window);
    // Something at the journal's name that SQLite cannot open.
    QVERIFY(QDir().mkpath(link::workspaceFolder() + QStringLiteral("journal.db")));
    const JournalEntry e = entry(QDateTime::currentDateTimeUtc(), JournalEntry::Operation::Write,
                                 QStringLiteral("Orvela"), QStringLiteral("SN-1"));
    s.window->recordDeviceOperation(e);
    s.window->recordDeviceOperation(e);
    QCOMPARE(s.answers.messages.size(), 1);
    QVERIFY(s.answers.messages[0].contains(QLatin1String("journal.db")));
}

QTEST_MAIN(DeviceJournalWindowTest)
#include "device_journal_window_test.moc"
