#pragma once

#include "app/core/store/database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace zorvane {

// A table that lacks a column the program reads, as a sentence; empty when there is none.
// A file that is no database at all throws.
QString missingColumns(Database& db);

// What SQLite's quick integrity check finds in a file, read on a connection of its own; empty
// when the file is sound. It reads every page, so the program runs it beside other work.
QString integrityProblems(const QString& file);

// Whether the quick integrity check could find anything in `file` that the last check it passed
// did not see: never checked, checked on another day, changed since (its size or time of last
// change), or the machine started again since (a machine that went down mid-write is how a file
// SQLite writes gets damaged; a killed program is not, its journal covers that). What the last
// check saw is kept beside the file ("<file>.checked").
bool integrityCheckDue(const QString& file, const QDate& today);
// Notes that `file`, as it is now, passed the check today.
void recordIntegrityChecked(const QString& file, const QDate& today);

// True for the errors of a file that is not a database or is damaged.
bool isDamagedDatabaseError(const DatabaseError& error);

// Moves a damaged database file (with its journal) aside as "<file>.damaged-<yyyy-MM-dd>", a
// number added when that name is taken, and returns that name. Throws when it cannot be moved.
QString setDamagedFileAside(const QString& file, const QDate& today);

// What became of a damaged database.
struct DatabaseRecovery {
    QString damage;       // what was wrong with it
    QString setAsideAs;   // the damaged file, moved aside
    int userPrograms = 0; // the user's programs copied into the new file
};

// Sets the damaged file aside (setDamagedFileAside); copies the shipped database in its place; and
// copies the user's programs and their steps over, as far as the damaged file still gives them.
// Throws when the file cannot be replaced.
DatabaseRecovery replaceDamagedDatabase(const QString& file, const QString& shipped,
                                        const QDate& today);

struct OpenedDatabase {
    Database db;
    std::optional<DatabaseRecovery> recovery; // set when a damaged file was replaced
};

// Opens the workspace's database and adds the tables it lacks. A file that is not a database,
// holds no table at all (an empty file among them), or whose tables lack columns, is replaced
// by the shipped copy with the user's programs kept.
// Errors that are not damage (a file that cannot be opened at all) are thrown. The quick
// integrity check is left to the caller (integrityProblems, then reopenReplaced).
OpenedDatabase openWorkspaceDatabase(const QString& file, const QString& shipped,
                                     const QDate& today);

// Replaces a file the integrity check found damaged: `db` is closed, the file set aside and
// replaced, and `db` opened on the new file.
DatabaseRecovery reopenReplaced(Database& db, const QString& file, const QString& shipped,
                                const QDate& today, const QString& damage);

} // namespace zorvane
