/*
 * Checks the duration the user types and saves a user program. The program's rows are written to
 * the database inside one transaction, and only then are they mirrored into the in-memory
 * catalogue's program list, step table and name map. keepUserPrograms carries the user library,
 * the steps and the names from an old catalogue into a reloaded one, without overwriting steps or
 * names the new one already has.
 */
#include "app/core/catalogue/user_program.h"

#include "app/core/store/database.h"

#include <algorithm>
#include <limits>

namespace zorvane {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A whole number made of ASCII digits only, greater than 0 and at most limit.
bool positiveWhole(QStringView text, qint64 limit, qint64* out) {
    if (text.isEmpty())
        return false;
    // Checking the limit after each digit stops the loop before the value can grow far. "0" and
    // "00" end at 0 and are refused, while leading zeros pass, so "007" gives 7.
    qint64 value = 0;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
        value = value * 10 + (c.unicode() - '0');
        if (value > limit)
            return false;
    }
    *out = value;
    return value > 0;
}

} // namespace

std::optional<QString> durationSeconds(const QString& typed, bool minutes) {
    // For minutes the limit is 2147483647 / 60 = 35791394, so the product with 60, at most
    // 2147483640, still fits in 32 bits.
    constexpr qint64 maxSeconds = std::numeric_limits<qint32>::max();
    qint64 value = 0;
    if (!positiveWhole(typed, minutes ? maxSeconds / 60 : maxSeconds, &value))
        return std::nullopt;
    // Seconds come back as the typed text itself, so "007" stays "007" in the grid.
    return minutes ? QString::number(value * 60) : typed;
}

QString saveUserProgram(Database& db, Catalogue& cat, const UserProgram& program) {
    // The copy is taken before the database is touched; it stays an empty list when the user
    // library or category doesn't exist yet.
    ProgramList userCategory;
    if (const OrderedMap<ProgramList>* library = cat.programs.find(kUserLibrary))
        if (const ProgramList* category = library->find(kUserCategory))
            userCategory = *category;
    // All or nothing, so that the catalogue in memory and the database never disagree.
    Transaction transaction(db);
    // An id is never given twice, whatever rows the table holds or lacks.
    qint64 largest = kFirstUserProgramId - 1;
    {
        Statement st = db.prepare(QStringLiteral("select max(id) from my_groups"));
        if (st.step() && !st.text(0).isEmpty())
            largest = std::max(largest, st.text(0).toLongLong());
    }
    const QString id = QString::number(largest + 1);
    db.exec(QStringLiteral("insert into my_groups values (:id,:prog_id,:name,:name1,:description)"),
            {id, kUserLibrary, program.name, program.shortName, program.description});
    // order_id numbers the rows 1, 2, … in the order of program.rows; the duration text is stored
    // as typed.
    Statement insertStep = db.prepare(QStringLiteral(
        "insert into my_frequences values (null,:my_group_id,:value,:duration,:order_id)"));
    std::vector<NewStep> steps;
    for (size_t i = 0; i < program.rows.size(); ++i) {
        const FrequencyRow& row = program.rows[i];
        insertStep.bindAll({id, row.value, row.duration, QString::number(i + 1)});
        insertStep.execute();
        NewStep& step = steps.emplace_back(NewStep{row.value});
        // The catalogue copy keeps every row; a duration that isn't a whole number is marked
        // durationOk false, as the step table expects.
        step.durationOk = parseWholeNumber(QStringView(row.duration), &step.duration);
    }
    transaction.commit();

    // The catalogue is changed only after the commit, so an exception from any statement above
    // leaves it as it was.
    ProgramRecord record;
    record.user = true;
    record.name = program.name;
    record.shortName = program.shortName;
    record.description = program.description;
    userCategory.append(id, std::move(record));
    // The user library is rebuilt whole, holding just the user category with the new program
    // appended at its end.
    OrderedMap<ProgramList> userLibrary;
    userLibrary.append(kUserCategory, std::move(userCategory));
    cat.programs.remove(kUserLibrary);
    cat.programs.append(kUserLibrary, std::move(userLibrary));
    cat.steps.setProgram(id, steps);
    cat.programNames.set(id, program.name);
    return id;
}

void keepUserPrograms(Catalogue& to, const Catalogue& from) {
    const OrderedMap<ProgramList>* library = from.programs.find(kUserLibrary);
    if (!library)
        return;
    for (const auto& [category, programs] : *library) {
        for (const auto& [id, record] : programs) {
            // Names and steps that `to` already has are kept, and only those it lacks are copied
            // from `from`.
            if (!to.programNames.contains(id))
                to.programNames.set(id, record.name);
            const std::optional<Steps> steps = from.steps.find(id);
            if (!steps || to.steps.contains(id))
                continue;
            std::vector<NewStep> copy;
            copy.reserve(size_t(steps->size()));
            for (qsizetype i = 0; i < steps->size(); ++i)
                copy.push_back({steps->value(i), steps->duration(i), steps->durationOk(i)});
            to.steps.setProgram(id, copy);
        }
    }
    // to's user library is then replaced by from's whole, so its program list matches `from`.
    OrderedMap<ProgramList> kept = *library;
    to.programs.remove(kUserLibrary);
    to.programs.append(kUserLibrary, std::move(kept));
}

} // namespace zorvane
