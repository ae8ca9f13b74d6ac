#pragma once

#include "app/core/store/database.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zorvane {

// One device operation the window made, as the journal keeps it.
struct JournalEntry {
    enum class Operation { Write, Read, Compare };
    // The read-back check of a write: passed, failed, or not reached (a write that ended
    // before it, a read, a comparison).
    enum class Check { NotApplicable, Passed, Failed };

    QDateTime time; // when the operation ended, in UTC (to the millisecond)
    Operation operation = Operation::Write;
    QString listFile;      // the list's file name; empty for a list never saved
    QStringList complexes; // the complexes' names (written, read or compared)
    qint64 totalSeconds = 0;
    QString deviceName; // as the gateway named the device; empty when none was found
    QString deviceSerial;
    QString reply;     // the reply code, "1" for done
    QString replyText; // the text the window showed for it
    Check check = Check::NotApplicable;

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// How long the journal keeps an entry.
enum class JournalRetention { ThreeMonths, OneYear, TwoYears, FiveYears, Forever };
inline constexpr JournalRetention kDefaultRetention = JournalRetention::TwoYears;
// Every choice, shortest first, for the window's box.
inline constexpr JournalRetention kRetentions[] = {
    JournalRetention::ThreeMonths, JournalRetention::OneYear, JournalRetention::TwoYears,
    JournalRetention::FiveYears, JournalRetention::Forever};
QString retentionText(JournalRetention retention);
// The oldest time an entry may have at `now` and stay; invalid for Forever.
QDateTime retentionCutoff(JournalRetention retention, const QDateTime& now);

// What the window and the export show of an entry, in the user's language and locale.
struct JournalTexts {
    QString date; // the local time, the locale's short format
    QString operation;
    QString list; // the file name, "(unsaved)" for a list never saved, empty for a read
    QString count;
    QString names; // one a line
    QString duration;
    QString device;
    QString serial;
    QString reply;
    QString replyText;
    QString check;
};
// Seconds as the user reads them (the program's durationText in the catalogue's language).
using DurationText = std::function<QString(qint64 seconds)>;
JournalTexts journalTexts(const JournalEntry& entry, const DurationText& duration);
// The title of each text, for the window's columns and the export's header.
JournalTexts journalTitles();
// Whether `text` is found, regardless of case, in any of the entry's texts.
bool journalTextsMatch(const JournalTexts& texts, const QString& text);

// The entries as CSV a spreadsheet opens: UTF-8 with a byte-order mark, CR LF line ends, a header
// row, then one row per entry; fields quoted where they hold a comma, a quote or a line end
// (RFC 4180), the complexes' names one a line in their field.
QByteArray journalCsv(const std::vector<JournalEntry>& entries, const DurationText& duration);
// Writes them to `path` whole (QSaveFile: a failed write leaves the old file); false with the
// reason in `error` when it cannot.
bool saveJournalCsv(const QString& path, const std::vector<JournalEntry>& entries,
                    const DurationText& duration, QString* error);

// The journal of device operations, in its own SQLite file in the workspace (journal.db). It
// never fails its caller: a journal that cannot be written is told through problem() and the
// operation goes on; a damaged file (not a database, malformed, other columns) is set aside as
// "journal.db.damaged-<date>" and a new one begun. Used by one thread.
class DeviceJournal : public QObject {
    Q_OBJECT
public:
    static constexpr char kFileName[] = "journal.db";

    // `workspace` ends with "/". Nothing in it is touched until first needed: the file is
    // opened then, and the retention choice read from the workspace's window.ini.
    explicit DeviceJournal(QString workspace, QObject* parent = nullptr);
    ~DeviceJournal() override;

    QString path() const { return workspace_ + QLatin1String(kFileName); }

    // Adds an entry, removing those older than the retention allows. False when the journal
    // cannot be written (problem() says why); never throws.
    bool record(const JournalEntry& entry) noexcept;
    // The entries that ended on the local dates `from` to `to` (either invalid: unbounded),
    // newest first; none when the journal cannot be read (problem() says why).
    std::vector<JournalEntry> entries(const QDate& from = {}, const QDate& to = {});

    JournalRetention retention() const;
    // Keeps the choice in window.ini and removes what it no longer allows. False when the
    // removal failed.
    bool setRetention(JournalRetention retention);

    // Why the journal last failed; empty while it works.
    const QString& problem() const { return problem_; }
    // The name a damaged journal was set aside under and what was wrong with it, once: the
    // window tells the user.
    struct SetAside {
        QString damage;
        QString name;
    };
    std::optional<SetAside> takeSetAside() { return std::exchange(setAside_, std::nullopt); }

    // The last `count` entries as plain text for a problem report, oldest first; no list file
    // or complex name goes in (those are the user's). Empty when the workspace has no journal.
    static QByteArray lastEntriesText(const QString& workspace, int count);

Q_SIGNALS:
    // An entry was recorded, or entries removed.
    void changed();

private:
    // Runs `work` on the open journal. A damaged file is set aside and `work` run once more on
    // a new one; any other failure is kept in problem_ and answered with false.
    bool use(const std::function<void(Database&)>& work) noexcept;
    void open();
    void removeExpired(Database& db);
    void fail(const QString& why);

    QString workspace_;
    Database db_;
    mutable std::optional<JournalRetention> retention_;
    QString problem_;
    bool warned_ = false;
    std::optional<SetAside> setAside_;
};

// The retention choice kept in the workspace's window.ini; the default where there is none.
JournalRetention readJournalRetention(const QString& workspace);
void keepJournalRetention(const QString& workspace, JournalRetention retention);

} // namespace zorvane
