/*
 * Keeps a log of device operations in a SQLite table, with helpers that turn entries into
 * localized texts, a CSV export and a plain-text excerpt. DeviceJournal opens its file only when
 * first needed. Each record, entries and setRetention call goes through use(), which opens the
 * database and runs the work. If the file is damaged, use() sets it aside and retries once on a
 * fresh one. Enums are stored as the fixed words of the tables below and read back through
 * valueOf, with a default for an unknown word. The retention choice is read once from window.ini
 * and cached, and each opening and each record prunes entries older than its cutoff.
 */
#include "app/core/journal/device_journal.h"

#include "app/core/store/database_recovery.h"
#include "link/workspace_files.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

#include <sqlite3.h>

#include <array>
#include <limits>
#include <utility>

namespace zorvane {

namespace {

using Operation = JournalEntry::Operation;
using Check = JournalEntry::Check;

// The words the file keeps: they stay as they are whatever the window's language.
constexpr std::array<std::pair<Operation, const char*>, 3> kOperations{
    {{Operation::Write, "write"}, {Operation::Read, "read"}, {Operation::Compare, "compare"}}};
constexpr std::array<std::pair<Check, const char*>, 3> kChecks{
    {{Check::NotApplicable, "none"}, {Check::Passed, "passed"}, {Check::Failed, "failed"}}};
// Keys saved in window.ini under journal/keep; a stored key matching none of these reads back as
// kDefaultRetention.
constexpr std::array<std::pair<JournalRetention, const char*>, 5> kRetentionKeys{
    {{JournalRetention::ThreeMonths, "3m"},
     {JournalRetention::OneYear, "1y"},
     {JournalRetention::TwoYears, "2y"},
     {JournalRetention::FiveYears, "5y"},
     {JournalRetention::Forever, "forever"}}};

// Linear search of a word table; a value absent from the table falls back to the first entry's
// word, so the result is still a word the table holds.
template <typename E, size_t N>
const char* wordOf(const std::array<std::pair<E, const char*>, N>& words, E value) {
    for (const auto& [v, word] : words)
        if (v == value)
            return word;
    return words.front().second;
}

// Reverse lookup, exact and case-sensitive; any word not in the table gives nullopt, leaving each
// caller to pick its own default.
template <typename E, size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, const char*>, N>& words,
                         const QString& word) {
    for (const auto& [v, w] : words)
        if (word == QLatin1String(w))
            return v;
    return std::nullopt;
}

constexpr char kTable[] = "journal";
// Every column, in the order they are written and read.
constexpr std::array<const char*, 12> kColumns{"id",
                                               "time",
                                               "operation",
                                               "list_file",
                                               "complexes",
                                               "complex_count",
                                               "total_seconds",
                                               "device_name",
                                               "device_serial",
                                               "reply",
                                               "reply_text",
                                               "read_back"};

// Create-if-missing leaves an existing table untouched even when its columns differ, which is why
// open() checks the columns afterwards; the time index serves the range queries and the pruning by
// time.
constexpr char kCreate[] = R"(
create table if not exists journal (
    id integer primary key,
    time integer not null,
    operation text not null,
    list_file text not null,
    complexes text not null,
    complex_count integer not null,
    total_seconds integer not null,
    device_name text not null,
    device_serial text not null,
    reply text not null,
    reply_text text not null,
    read_back text not null);
create index if not exists journal_time on journal(time);
)";

constexpr char kSettingsKey[] = "journal/keep";

QString settingsFile(const QString& workspace) {
    return link::entryPath(workspace + QStringLiteral("window.ini"));
}

// The columns a damaged file lacks, as a sentence; empty when the table is as the program
// writes it.
QString journalColumnsMissing(Database& db) {
    QStringList present;
    // Column 1 of each table_info row is the column's name; names are lowercased because SQLite
    // treats column names without regard to case.
    Statement info = db.prepare(QStringLiteral("PRAGMA table_info(journal)"));
    while (info.step())
        present << info.text(1).toLower();
    // Reports only the first missing column, in kColumns order.
    for (const char* column : kColumns)
        if (!present.contains(QLatin1String(column)))
            return QStringLiteral("table %1 has no column %2")
                .arg(QLatin1String(kTable), QLatin1String(column));
    return {};
}

// The same list feeds every select, so entryAt can read fields by their kColumns position: 0 is
// id, 1 time, and so on up to 11, read_back.
QString selectColumns() {
    QStringList columns;
    for (const char* column : kColumns)
        columns << QLatin1String(column);
    return columns.join(QLatin1Char(','));
}

// Reads one row selected with selectColumns(); an unknown word in operation or read_back becomes
// Write or NotApplicable, and a time integer() gives no value for becomes the start of the epoch.
JournalEntry entryAt(const Statement& row) {
    JournalEntry e;
    e.time = QDateTime::fromMSecsSinceEpoch(row.integer(1).value_or(0), Qt::UTC);
    e.operation = valueOf(kOperations, row.text(2)).value_or(Operation::Write);
    e.listFile = row.text(3);
    const QString names = row.text(4);
    // The count decides whether names exist: splitting an empty string gives one empty name, so
    // count 0 with names "" must stay an empty list, while count 1 with names "" is one empty
    // name.
    if (row.integer(5).value_or(0) > 0)
        e.complexes = names.split(QLatin1Char('\n'));
    e.totalSeconds = row.integer(6).value_or(0);
    e.deviceName = row.text(7);
    e.deviceSerial = row.text(8);
    e.reply = row.text(9);
    e.replyText = row.text(10);
    e.check = valueOf(kChecks, row.text(11)).value_or(Check::NotApplicable);
    return e;
}

QByteArray csvField(const QString& text) {
    // Works on UTF-8 bytes; the four characters tested are ASCII and never occur inside a
    // multi-byte UTF-8 sequence. Quotes are doubled inside the wrapping quotes, so a"b becomes
    // "a""b".
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        bytes.replace('"', "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

QByteArray csvRow(const QStringList& fields) {
    QByteArray row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += ',';
        row += csvField(fields[i]);
    }
    // Every row, the last included, ends in CR LF.
    return row + "\r\n";
}

} // namespace

QString retentionText(JournalRetention retention) {
    switch (retention) {
    case JournalRetention::ThreeMonths:
        return DeviceJournal::tr("3 months");
    case JournalRetention::OneYear:
        return DeviceJournal::tr("1 year");
    case JournalRetention::TwoYears:
        return DeviceJournal::tr("2 years");
    case JournalRetention::FiveYears:
        return DeviceJournal::tr("5 years");
    case JournalRetention::Forever:
        return DeviceJournal::tr("Forever");
    }
    return {};
}

// Forever falls through to an invalid QDateTime, which removeExpired takes as keeping everything.
QDateTime retentionCutoff(JournalRetention retention, const QDateTime& now) {
    switch (retention) {
    case JournalRetention::ThreeMonths:
        return now.addMonths(-3);
    case JournalRetention::OneYear:
        return now.addYears(-1);
    case JournalRetention::TwoYears:
        return now.addYears(-2);
    case JournalRetention::FiveYears:
        return now.addYears(-5);
    case JournalRetention::Forever:
        break;
    }
    return {};
}

JournalRetention readJournalRetention(const QString& workspace) {
    const QSettings settings(settingsFile(workspace), QSettings::IniFormat);
    // A missing key reads as an empty string, which matches no word, so it gives kDefaultRetention
    // like any unknown word.
    return valueOf(kRetentionKeys, settings.value(QLatin1String(kSettingsKey)).toString())
        .value_or(kDefaultRetention);
}

void keepJournalRetention(const QString& workspace, JournalRetention retention) {
    QSettings settings(settingsFile(workspace), QSettings::IniFormat);
    settings.setValue(QLatin1String(kSettingsKey),
                      QLatin1String(wordOf(kRetentionKeys, retention)));
    // Writes the file now instead of leaving it to when settings is destroyed.
    settings.sync();
}

JournalTexts journalTexts(const JournalEntry& e, const DurationText& duration) {
    JournalTexts t;
    // The stored time is UTC; it is shown in the machine's local time and the default locale's
    // short format.
    t.date = QLocale().toString(e.time.toLocalTime(), QLocale::ShortFormat);
    switch (e.operation) {
    case Operation::Write:
        t.operation = DeviceJournal::tr("Write");
        break;
    case Operation::Read:
        t.operation = DeviceJournal::tr("Read");
        break;
    case Operation::Compare:
        t.operation = DeviceJournal::tr("Compare");
        break;
    }
    // A read brings the device's list, which has no file.
    t.list = !e.listFile.isEmpty()            ? e.listFile
             : e.operation == Operation::Read ? QString()
                                              : DeviceJournal::tr("(unsaved)");
    t.count = QString::number(e.complexes.size());
    t.names = e.complexes.join(QLatin1Char('\n'));
    // Without a DurationText the raw second count is shown, so 90 stays "90".
    t.duration = duration ? duration(e.totalSeconds) : QString::number(e.totalSeconds);
    t.device = e.deviceName;
    t.serial = e.deviceSerial;
    t.reply = e.reply;
    t.replyText = e.replyText;
    switch (e.check) {
    case Check::NotApplicable:
        t.check = DeviceJournal::tr("not applicable");
        break;
    case Check::Passed:
        t.check = DeviceJournal::tr("passed");
        break;
    case Check::Failed:
        t.check = DeviceJournal::tr("failed");
        break;
    }
    return t;
}

bool journalTextsMatch(const JournalTexts& t, const QString& text) {
    // An empty filter matches every entry.
    if (text.isEmpty())
        return true;
    for (const QString* field : {&t.date, &t.operation, &t.list, &t.count, &t.names, &t.duration,
                                 &t.device, &t.serial, &t.reply, &t.replyText, &t.check})
        if (field->contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

JournalTexts journalTitles() {
    return {DeviceJournal::tr("Date"),           DeviceJournal::tr("Operation"),
            DeviceJournal::tr("List"),           DeviceJournal::tr("Complexes"),
            DeviceJournal::tr("Complex names"),  DeviceJournal::tr("Total time"),
            DeviceJournal::tr("Device"),         DeviceJournal::tr("Serial number"),
            DeviceJournal::tr("Reply"),          DeviceJournal::tr("Outcome"),
            DeviceJournal::tr("Read-back check")};
}

QByteArray journalCsv(const std::vector<JournalEntry>& entries, const DurationText& duration) {
    // The header and the rows in the same order.
    const auto row = [](const JournalTexts& t) {
        return csvRow({t.date, t.operation, t.list, t.count, t.names, t.duration, t.device,
                       t.serial, t.reply, t.replyText, t.check});
    };
    // The UTF-8 byte-order mark comes first; the header then goes through the same row lambda as
    // the data, so columns line up.
    QByteArray csv("\xEF\xBB\xBF");
    csv += row(journalTitles());
    for (const JournalEntry& e : entries)
        csv += row(journalTexts(e, duration));
    return csv;
}

bool saveJournalCsv(const QString& path, const std::vector<JournalEntry>& entries,
                    const DurationText& duration, QString* error) {
    QSaveFile file(path);
    const QByteArray csv = journalCsv(entries, duration);
    // The && chain stops at the first failure; a short write skips commit(), so QSaveFile drops
    // its temporary file and the file at path stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

DeviceJournal::DeviceJournal(QString workspace, QObject* parent)
    : QObject(parent), workspace_(std::move(workspace)) {}

DeviceJournal::~DeviceJournal() = default;

JournalRetention DeviceJournal::retention() const {
    // Reads window.ini only on the first call; retention_ is mutable so this const getter can
    // cache it, and setRetention overwrites the cache.
    if (!retention_)
        retention_ = readJournalRetention(workspace_);
    return *retention_;
}

void DeviceJournal::fail(const QString& why) {
    // problem_ takes each new reason even after logging has stopped.
    problem_ = why;
    // Logged once a run: the same failure would come back with every operation.
    if (!warned_)
        qWarning("device journal %s: %s", qPrintable(path()), qPrintable(why));
    warned_ = true;
}

void DeviceJournal::open() {
    // The database is built in a local and moved into db_ only after the table and its columns
    // check out, so a failure leaves db_ closed and the next use() tries to open again; each
    // successful opening also prunes.
    if (db_.isOpen())
        return;
    Database db(path());
    db.exec(QLatin1String(kCreate));
    // A table of another layout is raised with SQLite's corrupt code, the kind of error use()
    // hands to isDamagedDatabaseError.
    if (const QString missing = journalColumnsMissing(db); !missing.isEmpty())
        throw DatabaseError(missing.toStdString(), SQLITE_CORRUPT);
    db_ = std::move(db);
    removeExpired(db_);
}

void DeviceJournal::removeExpired(Database& db) {
    // Compared in milliseconds since the epoch, the unit record() stores; the delete is strictly
    // earlier, so an entry exactly at the cutoff stays.
    const QDateTime cutoff = retentionCutoff(retention(), QDateTime::currentDateTimeUtc());
    if (!cutoff.isValid())
        return;
    Statement remove = db.prepare(QStringLiteral("delete from journal where time < ?"));
    remove.bindInteger(1, cutoff.toMSecsSinceEpoch());
    remove.execute();
}

bool DeviceJournal::use(const std::function<void(Database&)>& work) noexcept {
    // At most two attempts: a damage error on the first sets the file aside and loops to open a
    // new one; a second failure, any other error, or a failed set-aside ends in fail() and false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            open();
            work(db_);
            // A success clears problem_, so problem() reports only a failure not yet recovered
            // from.
            problem_.clear();
            return true;
        } catch (const DatabaseError& e) {
            // db_ is reset after every exception so a half-broken handle is not reused by the next
            // attempt or call.
            db_ = Database();
            if (attempt > 0 || !isDamagedDatabaseError(e)) {
                fail(QString::fromUtf8(e.what()));
                return false;
            }
            try {
                // Keeps the damage text and the name returned by setDamagedFileAside for
                // takeSetAside(); today's date is passed for that name.
                setAside_ = SetAside{QString::fromUtf8(e.what()),
                                     setDamagedFileAside(path(), QDate::currentDate())};
            } catch (const std::exception& moved) {
                fail(QString::fromUtf8(moved.what()));
                return false;
            }
        } catch (const std::exception& e) {
            db_ = Database();
            fail(QString::fromUtf8(e.what()));
            return false;
        }
    }
    return false;
}

bool DeviceJournal::record(const JournalEntry& entry) noexcept {
    const bool recorded = use([&](Database& db) {
        Statement insert = db.prepare(QStringLiteral(
            "insert into journal (time, operation, list_file, complexes, complex_count, "
            "total_seconds, device_name, device_serial, reply, reply_text, read_back) "
            "values (?,?,?,?,?,?,?,?,?,?,?)"));
        // An entry without a valid time is stamped with the current UTC time.
        const QDateTime time = entry.time.isValid() ? entry.time : QDateTime::currentDateTimeUtc();
        insert.bindInteger(1, time.toMSecsSinceEpoch());
        insert.bindText(2, QLatin1String(wordOf(kOperations, entry.operation)));
        insert.bindText(3, entry.listFile);
        // Names are joined one a line, and the count is stored separately so entryAt can tell no
        // names from one empty name.
        insert.bindText(4, entry.complexes.join(QLatin1Char('\n')));
        insert.bindInteger(5, entry.complexes.size());
        insert.bindInteger(6, entry.totalSeconds);
        insert.bindText(7, entry.deviceName);
        insert.bindText(8, entry.deviceSerial);
        insert.bindText(9, entry.reply);
        insert.bindText(10, entry.replyText);
        insert.bindText(11, QLatin1String(wordOf(kChecks, entry.check)));
        insert.execute();
        // Pruning runs in the same work, so a retry on a fresh file after a set-aside repeats both
        // steps.
        removeExpired(db);
    });
    // changed is emitted only when the insert and the pruning both succeeded.
    if (recorded)
        Q_EMIT changed();
    return recorded;
}

std::vector<JournalEntry> DeviceJournal::entries(const QDate& from, const QDate& to) {
    std::vector<JournalEntry> out;
    use([&](Database& db) {
        // Cleared inside the work because use() may run it twice: rows read before a damage error
        // must not remain in the retry's result.
        out.clear();
        Statement select =
            db.prepare(QStringLiteral("select %1 from journal where time >= ? and time < ? "
                                      "order by time desc, id desc")
                           .arg(selectColumns()));
        // Bounds are local days: from's local midnight inclusive up to the midnight after to,
        // exclusive, so from and to on the same day give exactly that day; an invalid date opens
        // its side with the qint64 extremes.
        select.bindInteger(1, from.isValid() ? from.startOfDay().toMSecsSinceEpoch()
                                             : std::numeric_limits<qint64>::min());
        select.bindInteger(2, to.isValid() ? to.addDays(1).startOfDay().toMSecsSinceEpoch()
                                           : std::numeric_limits<qint64>::max());
        while (select.step())
            out.push_back(entryAt(select));
    });
    return out;
}

bool DeviceJournal::setRetention(JournalRetention retention) {
    // The cache and window.ini change first, so removeExpired in the work uses the new choice;
    // changed is emitted even when the removal fails.
    retention_ = retention;
    keepJournalRetention(workspace_, retention);
    const bool removed = use([this](Database& db) { removeExpired(db); });
    Q_EMIT changed();
    return removed;
}

// Static and outside use(): it reads the file directly, so a damaged journal is not set aside
// here, only noted in the text.
QByteArray DeviceJournal::lastEntriesText(const QString& workspace, int count) {
    const QString file = workspace + QLatin1String(kFileName);
    // A workspace without a journal file yields empty text before any database is opened.
    if (!link::entryExists(file))
        return {};
    QByteArray text;
    try {
        Database db(file, true);
        // The inner query takes the newest count rows and the outer puts them oldest first: with
        // five entries and count 3 it gives the third, fourth and fifth.
        Statement select = db.prepare(
            QStringLiteral("select * from (select %1 from journal order by time desc, id desc "
                           "limit ?) order by time, id")
                .arg(selectColumns()));
        select.bindInteger(1, count);
        text = "time (UTC)\toperation\tlist\tcomplexes\tseconds\tdevice\tserial\treply\t"
               "outcome\tread-back\n";
        while (select.step()) {
            const JournalEntry e = entryAt(select);
            // A list file is reduced to whether one exists, and the complex names to their count.
            QStringList fields{e.time.toString(Qt::ISODateWithMs),
                               QLatin1String(wordOf(kOperations, e.operation)),
                               e.listFile.isEmpty() ? QStringLiteral("-")
                                                    : QStringLiteral("(a file)"),
                               QString::number(e.complexes.size()),
                               QString::number(e.totalSeconds),
                               e.deviceName,
                               e.deviceSerial,
                               e.reply,
                               e.replyText,
                               QLatin1String(wordOf(kChecks, e.check))};
            // One line an entry and one column a field, whatever a text holds.
            static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]+"));
            for (QString& field : fields)
                field.replace(breaks, QStringLiteral(" "));
            text += fields.join(QLatin1Char('\t')).toUtf8() + '\n';
        }
    } catch (const DatabaseError& e) {
        // The failure note follows the header and any rows already added.
        text += QByteArray("(the journal cannot be read: ") + e.what() + ")\n";
    }
    return text;
}

} // namespace zorvane
