#pragma once

#include "app/database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace zorvane {

// Why the database cannot serve the program: the quick integrity check fails, or a table lacks
// a column the program reads. Empty when it is sound. Errors of the checks themselves (a file
// that is no database at all) are thrown.
QString databaseDamage(Database& db);

// True for the errors of a file that is not a database or is damaged.
bool isDamagedDatabaseError(const DatabaseError& error);

// What became of a damaged database.
struct DatabaseRecovery {
    QString damage;       // what was wrong with it
    QString setAsideAs;   // the damaged file, moved aside
    int userPrograms = 0; // the user's programs copied into the new file
};

// Moves the damaged file (with its journal) aside as "<file>.damaged-<yyyy-MM-dd>", a number
// added when that name is taken; copies the shipped database in its place; and copies the
// user's programs and their steps over, as far as the damaged file still gives them. Throws
// when the file cannot be replaced.
DatabaseRecovery replaceDamagedDatabase(const QString& file, const QString& shipped,
                                        const QDate& today);

struct OpenedDatabase {
    Database db;
    std::optional<DatabaseRecovery> recovery; // set when a damaged file was replaced
};

// Opens the workspace's database, adds the tables it lacks and checks it; a damaged one is
// replaced by the shipped copy with the user's programs kept. Errors that are not damage
// (a file that cannot be opened at all) are thrown.
OpenedDatabase openWorkspaceDatabase(const QString& file, const QString& shipped,
                                     const QDate& today);

} // namespace zorvane
