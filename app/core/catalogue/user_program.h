#pragma once

#include "app/core/catalogue/catalogue.h"

#include <QString>

#include <optional>
#include <vector>

namespace zorvane {

class Database;

// The add-frequency dialog takes a positive decimal frequency (typedPositiveDecimal) and a
// whole positive duration that still fits the timing's 32 bits in seconds.
// The duration in seconds as it goes into the frequency grid: as typed for seconds, the
// product with 60 for minutes; nothing when the duration is not acceptable.
std::optional<QString> durationSeconds(const QString& typed, bool minutes);

struct FrequencyRow {
    QString value;
    QString duration;
};

struct UserProgram {
    QString name;
    QString shortName;
    QString description;
    std::vector<FrequencyRow> rows; // in order; positions are 1, 2, ...
};

// Stores a new user program in the database (one program row, one row per frequency, in one
// transaction) and then in the catalogue under the user library, which becomes the last
// library of the groups. Its id is the largest in "my_groups" plus one, 10000 at the least.
// On a database error nothing is stored anywhere and the error is thrown.
QString saveUserProgram(Database& db, Catalogue& cat, const UserProgram& program);

// Puts the user programs of `from` into `to`, a catalogue loaded anew from the same tables
// while the user went on: programs saved after it read them are added, with their steps.
void keepUserPrograms(Catalogue& to, const Catalogue& from);

} // namespace zorvane
