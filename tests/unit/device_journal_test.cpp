// The device journal over its own file in a workspace: what it keeps and gives back, its filters,
// how long it keeps entries, the CSV a spreadsheet opens, a damaged file set aside, and a file
// that cannot be written, which never fails the caller.

#include "app/core/journal/device_journal.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace zorvane;

// Lets GoogleTest show a QString as its text in quotes when a comparison fails.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Operation = JournalEntry::Operation;
using Check = JournalEntry::Check;

// The ISO strings carry no zone, so the time is marked as UTC after parsing; otherwise it would be
// read as local time.
QDateTime utc(const char* iso) {
    QDateTime t = QDateTime::fromString(QLatin1String(iso), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

// Builds a full entry. A read has no list file, reply "1" gets the text Written and any other
// reply gets Failed, and the duration is always 3723 seconds.
JournalEntry entry(const QDateTime& time, Operation operation, QStringList names,
                   QString device = QStringLiteral("Orvela Span HD"),
                   QString reply = QStringLiteral("1"), Check check = Check::Passed) {
    JournalEntry e;
    e.time = time;
    e.operation = operation;
    e.listFile = operation == Operation::Read ? QString() : QStringLiteral("evening.csv");
    e.complexes = std::move(names);
    e.totalSeconds = 3723;
    e.deviceName = std::move(device);
    e.deviceSerial = QStringLiteral("SN-0042");
    e.reply = std::move(reply);
    e.replyText =
        e.reply == QLatin1String("1") ? QStringLiteral("Written") : QStringLiteral("Failed");
    e.check = check;
    return e;
}

// Gives times as ISO text in UTC, ending in Z, so tests can compare which entries came back and in
// what order.
QStringList timesOf(const std::vector<JournalEntry>& entries) {
    QStringList out;
    for (const JournalEntry& e : entries)
        out << e.time.toString(Qt::ISODate);
    return out;
}

// The duration formatter handed to journalTexts and journalCsv: 3723 becomes "3723 s".
QString seconds(qint64 s) {
    return QStringLiteral("%1 s").arg(s);
}

// Each test gets its own temporary workspace, with a path ending in a slash and the journal file
// inside it.
struct JournalTest : ::testing::Test {
    QTemporaryDir dir;
    QString workspace = dir.path() + QLatin1Char('/');
    QString file = workspace + QStringLiteral("journal.db");

    static void SetUpTestSuite() {
        // Dates are shown in the user's zone and locale: one that is not UTC tells them apart.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library take up the new TZ value before any time is converted.
        tzset();
        // The German locale gives the day-first short dates the expectations use.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // The names of files set aside as damaged, matched by their prefix.
    QStringList damagedFiles() const {
        return QDir(workspace).entryList({QStringLiteral("journal.db.damaged-*")}, QDir::Files);
    }
};

TEST_F(JournalTest, KeepsEveryFieldAndGivesTheNewestFirst) {
    // Recent enough for the default retention, whatever the date the test runs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Three times one day apart, the last one the newest.
    const QDateTime t1 = now.addDays(-3), t2 = now.addDays(-2), t3 = now.addDays(-1);
    const JournalEntry write =
        entry(t1, Operation::Write, {QStringLiteral("Schlaf gut"), QStringLiteral("Ruhe, bitte")});
    const JournalEntry failed =
        entry(t3, Operation::Write, {QStringLiteral("Schlaf gut")},
              QStringLiteral("Orvela Span HD"), QStringLiteral("8922"), Check::Failed);
    JournalEntry read = entry(t2, Operation::Read, {});
    read.deviceName.clear();
    read.deviceSerial.clear();
    read.check = Check::NotApplicable;
    {
        DeviceJournal journal(workspace);
        int changes = 0;
        QObject::connect(&journal, &DeviceJournal::changed, [&] { ++changes; });
        // Out of order: the journal orders by time.
        for (const JournalEntry& e : {write, failed, read})
            ASSERT_TRUE(journal.record(e)) << journal.problem().toStdString();
        // changed is emitted once for each recorded entry.
        EXPECT_EQ(changes, 3);
    }
    // Read back by a journal of its own, as at the next start.
    DeviceJournal journal(workspace);
    const std::vector<JournalEntry> all = journal.entries();
    ASSERT_EQ(all.size(), 3u);
    // Entries come newest first: the failed write, then the read, then the first write. Whole
    // entries compare equal, so every field survives the round trip through the file.
    EXPECT_EQ(all[0], failed);
    EXPECT_EQ(all[1], read);
    EXPECT_EQ(all[2], write);
}

TEST_F(JournalTest, FiltersByLocalDateAndByTextInAnyColumn) {
    // Retention is set to Forever before each record, so entries from fixed past times are not
    // removed.
    DeviceJournal journal(workspace);
    // 23:30 UTC on the 9th is already the 10th in Berlin.
    for (const char* t : {"2026-12-08T12:00:00", "2026-12-09T23:30:00", "2026-12-11T08:00:00"})
        ASSERT_TRUE(journal.setRetention(JournalRetention::Forever) &&
                    journal.record(entry(utc(t), Operation::Write, {QStringLiteral("Ruhe")})));
    const QDate d10(2026, 12, 10), d11(2026, 12, 11);
    // Dates filter by the local day, with both ends included: the 23:30 UTC entry falls on the
    // next local day.
    EXPECT_EQ(timesOf(journal.entries(d10, d10)), QStringList{"2026-12-09T23:30:00Z"});
    // A null end leaves no upper bound, and results come newest first.
    EXPECT_EQ(timesOf(journal.entries(d10, {})),
              (QStringList{"2026-12-11T08:00:00Z", "2026-12-09T23:30:00Z"}));
    // A null start leaves no lower bound. The second entry is past this end in local time, so only
    // the first comes back.
    EXPECT_EQ(timesOf(journal.entries({}, QDate(2026, 12, 9))),
              QStringList{"2026-12-08T12:00:00Z"});
    // A start after the last local day finds nothing.
    EXPECT_TRUE(journal.entries(d11.addDays(1), {}).empty());

    JournalEntry e = entry(utc("2026-12-09T23:30:00"), Operation::Read,
                           {QStringLiteral("Schlaf gut"), QStringLiteral("Morgen")});
    e.replyText = QStringLiteral("Gerät nicht gefunden");
    const JournalTexts texts = journalTexts(e, seconds);
    // The date is shown in local time and in the locale's short format, so 23:30 UTC reads as
    // 00:30 on the next day.
    EXPECT_EQ(texts.date, QStringLiteral("10.12.26 00:30"));
    EXPECT_EQ(texts.list, QString()); // a read has no list file
    EXPECT_EQ(texts.count, QStringLiteral("2"));
    EXPECT_EQ(texts.duration, QStringLiteral("3723 s"));
    struct Case {
        const char* text;
        bool found;
    };
    // Matching looks for the text within any column, in any letter case. An empty text matches
    // everything, and evening is not found because a read shows no list file.
    for (const Case& c : {Case{"", true}, Case{"MORGEN", true}, Case{"sn-0042", true},
                          Case{"gerät nicht", true}, Case{"10.12.26", true}, Case{"3723", true},
                          Case{"span hd", true}, Case{"evening", false}, Case{"Abend", false}})
        EXPECT_EQ(journalTextsMatch(texts, QString::fromUtf8(c.text)), c.found) << c.text;
}

TEST_F(JournalTest, RemovesWhatIsOlderThanTheChosenAge) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        DeviceJournal journal(workspace);
        // A new journal keeps entries for two years by default.
        ASSERT_EQ(journal.retention(), JournalRetention::TwoYears);
        ASSERT_TRUE(journal.setRetention(JournalRetention::Forever));
        // Ages run from six years down to ten days, so each retention choice below removes a
        // different number of entries.
        for (int days : {6 * 365, 3 * 365, 200, 10})
            ASSERT_TRUE(journal.record(entry(now.addDays(-days), Operation::Write, {})));
        EXPECT_EQ(journal.entries().size(), 4u);
    }
    // The choice is kept with the window's other settings; the next start removes by it.
    keepJournalRetention(workspace, JournalRetention::TwoYears);
    // The choice is stored as "2y" under journal/keep in window.ini in the workspace.
    EXPECT_EQ(QSettings(workspace + QStringLiteral("window.ini"), QSettings::IniFormat)
                  .value(QStringLiteral("journal/keep"))
                  .toString(),
              QStringLiteral("2y"));
    DeviceJournal journal(workspace);
    EXPECT_EQ(journal.retention(), JournalRetention::TwoYears);
    // Opening with two years removes the six- and three-year-old entries, leaving two.
    EXPECT_EQ(journal.entries().size(), 2u);
    // A shorter choice removes at once.
    ASSERT_TRUE(journal.setRetention(JournalRetention::ThreeMonths));
    const std::vector<JournalEntry> left = journal.entries();
    ASSERT_EQ(left.size(), 1u);
    // Three months leaves only the ten-day-old entry.
    EXPECT_EQ(left[0].time, now.addDays(-10));
    // setRetention stored the new choice too, so it is what is read back.
    EXPECT_EQ(readJournalRetention(workspace), JournalRetention::ThreeMonths);

    // Forever has no cutoff: the time returned is invalid.
    EXPECT_FALSE(retentionCutoff(JournalRetention::Forever, now).isValid());
    // The five-year cutoff is the same time of day, five calendar years earlier.
    EXPECT_EQ(retentionCutoff(JournalRetention::FiveYears, utc("2026-12-14T10:00:00")),
              utc("2021-12-14T10:00:00"));
}

TEST_F(JournalTest, ExportsCsvASpreadsheetOpens) {
    JournalEntry write = entry(utc("2026-12-14T10:30:00"), Operation::Write,
                               {QStringLiteral("Ruhe, \"tief\""), QStringLiteral("Сон")});
    // A write with no list file shows (unsaved), while a read shows an empty field.
    write.listFile.clear(); // never saved
    write.deviceSerial.clear();
    const JournalEntry read =
        entry(utc("2026-12-14T09:05:00"), Operation::Read, {}, QStringLiteral("Orvela"),
              QStringLiteral("8902"), Check::NotApplicable);
    // Rows end in CRLF. A field holding a comma, quote or line break is quoted, with its quotes
    // doubled. The complex names share one field, joined by a line feed. Times are local, one hour
    // after the UTC ones.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Date,Operation,List,Complexes,Complex names,Total time,Device,Serial number,Reply,"
        "Outcome,Read-back check\r\n"
        "14.12.26 11:30,Write,(unsaved),2,\"Ruhe, \"\"tief\"\"\n\xD0\xA1\xD0\xBE\xD0\xBD\","
        "3723 s,Orvela Span HD,,1,Written,passed\r\n"
        "14.12.26 10:05,Read,,0,,3723 s,Orvela,SN-0042,8902,Failed,not applicable\r\n";
    EXPECT_EQ(journalCsv({write, read}, seconds), expected);

    const QString path = workspace + QStringLiteral("export.csv");
    QString error;
    // The saved file holds exactly the bytes journalCsv gives.
    ASSERT_TRUE(saveJournalCsv(path, {write, read}, seconds, &error)) << error.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), expected);
    // A folder that does not exist fails the save and fills in the error text.
    EXPECT_FALSE(saveJournalCsv(workspace + QStringLiteral("no-such-folder/export.csv"), {write},
                                seconds, &error));
    EXPECT_FALSE(error.isEmpty());
}

// What a damaged file holds: no database, a page that no longer reads, a table of other columns.
enum class Damage { NotADatabase, Malformed, OtherColumns };

// Runs the damage test once for each kind of damage.
class DamagedJournalTest : public JournalTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedJournalTest, IsSetAsideAndANewOneTakesTheEntry) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    switch (GetParam()) {
    case Damage::NotADatabase: {
        // A file of 4096 'x' bytes is not a database at all.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        break;
    }
    case Damage::Malformed: {
        {
            DeviceJournal journal(workspace);
            // Fifty entries with 200-character names make the file larger than four pages.
            for (int i = 0; i < 50; ++i)
                ASSERT_TRUE(journal.record(
                    entry(now.addSecs(-i), Operation::Write, {QString(200, QLatin1Char('n'))})));
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 4 * 4096);
        // Every page after the first (the schema) overwritten.
        f.seek(4096);
        f.write(QByteArray(int(f.size()) - 4096, '\xA5'));
        break;
    }
    case Damage::OtherColumns: {
        // A journal table with only id and time, made directly with SQLite, stands for a file of
        // another shape.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "create table journal (id integer primary key, time integer)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        break;
    }
    }
    // Opening the journal and recording sets the damaged file aside and starts a new one, which
    // takes the entry.
    DeviceJournal journal(workspace);
    const JournalEntry e = entry(now, Operation::Write, {QStringLiteral("Ruhe")});
    ASSERT_TRUE(journal.record(e)) << journal.problem().toStdString();
    const QString stamp = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Exactly one file is set aside, named after today's local date.
    EXPECT_EQ(damagedFiles(), QStringList{QStringLiteral("journal.db.damaged-") + stamp});
    const std::optional<DeviceJournal::SetAside> setAside = journal.takeSetAside();
    ASSERT_TRUE(setAside);
    EXPECT_EQ(setAside->name, file + QStringLiteral(".damaged-") + stamp);
    EXPECT_FALSE(setAside->damage.isEmpty());
    // takeSetAside reports the move once; the next call finds nothing.
    EXPECT_FALSE(journal.takeSetAside()); // told once
    // The new file holds only the entry just recorded.
    EXPECT_EQ(journal.entries(), std::vector<JournalEntry>{e});
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedJournalTest,
                         ::testing::Values(Damage::NotADatabase, Damage::Malformed,
                                           Damage::OtherColumns));

TEST_F(JournalTest, AJournalThatCannotBeWrittenFailsQuietly) {
    // Something at the file's name that SQLite cannot open (the tests may run as root, which
    // file modes do not stop).
    ASSERT_TRUE(QDir().mkpath(file));
    // The journal is built even though a directory holds the file's name.
    DeviceJournal journal(workspace);
    bool recorded = true;
    // record neither throws nor succeeds: it returns false and keeps the reason in problem.
    EXPECT_NO_THROW(
        recorded = journal.record(entry(QDateTime::currentDateTimeUtc(), Operation::Write, {})));
    EXPECT_FALSE(recorded);
    EXPECT_FALSE(journal.problem().isEmpty());
    EXPECT_TRUE(journal.entries().empty());
    // Not taken for damage: nothing was moved.
    EXPECT_TRUE(damagedFiles().isEmpty());
    EXPECT_FALSE(journal.takeSetAside());
    // The directory is left where it was.
    EXPECT_TRUE(QFileInfo(file).isDir());
}

TEST_F(JournalTest, TheReportGetsTheLastEntriesWithoutTheUsersNames) {
    // With no journal file, the report text is empty.
    EXPECT_TRUE(DeviceJournal::lastEntriesText(workspace, 2).isEmpty()); // no journal yet
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-60);
    {
        DeviceJournal journal(workspace);
        for (int i = 0; i < 3; ++i) {
            // Three entries are recorded one second apart, each with its own device name, so the
            // last two can be told apart.
            JournalEntry e = entry(now.addSecs(i), Operation::Write, {QStringLiteral("Schlaf gut")},
                                   QStringLiteral("Device %1").arg(i));
            // A line break in the reply text comes out as a space, keeping each entry on one line.
            e.replyText = QStringLiteral("two\nlines");
            ASSERT_TRUE(journal.record(e));
        }
    }
    const QString text = QString::fromUtf8(DeviceJournal::lastEntriesText(workspace, 2));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << text.toStdString(); // a header and the last two, oldest first
    EXPECT_TRUE(lines[1].contains(QLatin1String("Device 1")));
    // Fields are separated by tabs.
    EXPECT_TRUE(lines[2].contains(QLatin1String("Device 2\tSN-0042\t1\ttwo lines\tpassed")));
    // Complex names and the list file never appear in the report.
    EXPECT_FALSE(text.contains(QLatin1String("Schlaf")));
    EXPECT_FALSE(text.contains(QLatin1String("evening")));
}

} // namespace
