#include "app/core/sync/data_sets.h"

#include "app/core/sync/replies.h"
#include "app/core/texts/lang_file.h"
#include "app/core/texts/stored_text.h"
#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QCoreApplication>
#include <QDir>

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace zorvane {

bool isRowError(const DatabaseError& error) {
    switch (error.primaryCode()) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

namespace {

QString insertError(const QString& dataSet, const QString& reason) {
    return QStringLiteral("Add new %1 item to local db error(%2)").arg(dataSet, reason);
}

// Runs the insert once `bind` has bound a row's values. Answers why the row failed when only
// that row was at fault, so that the others still go in; any other failure is thrown, and so is
// a stop asked of the load (a huge reply is not stored to its end first).
template <typename Bind>
std::optional<QString> insertRow(const LoadContext& load, Statement& insert, const Bind& bind) {
    if (load.stop.stop_requested())
        throw LoadStopped{};
    const Database& db = load.db;
    try {
        bind();
        insert.execute();
        return std::nullopt;
    } catch (const DatabaseError& e) {
        insert.reset();
        // SQLite may have rolled the whole transaction back by itself: rows inserted after
        // that would each commit on their own into an emptied table.
        if (!db.inTransaction() || !isRowError(e))
            throw;
        return QString::fromUtf8(e.what());
    }
}

void reportRowErrors(LoadContext& load, const QString& dataSet, const QStringList& errors) {
    if (errors.isEmpty())
        return;
    if (errors.size() == 1) {
        load.tell([errors] { return UserMessage{errors.first()}; });
        return;
    }
    const Catalogue& cat = load.cat;
    load.tell([&cat, dataSet, errors] {
        return boundedMessage(
            QCoreApplication::translate("CatalogueSync",
                                        "%1 entries of \"%2\" could not be stored in the local "
                                        "catalogue; the other entries were stored.")
                .arg(errors.size())
                .arg(dataSet),
            errors);
    });
}

bool firstValueUndecodable(const TableReader& table) {
    return !table.atEnd() &&
           decodeStoredText(table.raw(table.column(QStringLiteral("Value")))).isEmpty();
}

void readSteps(Database& db, const QString& table, const QString& programColumn,
               StepTable::Builder& steps) {
    // Counting the rows costs a walk over the table's pages, far less than growing the
    // storage as they come; frequencies take a few bytes each.
    {
        Statement count = db.prepare(QStringLiteral("select count(*) from \"%1\"").arg(table));
        if (const std::optional<qint64> rows = count.step() ? count.integer(0) : std::nullopt)
            steps.reserve(qsizetype(*rows), qsizetype(*rows) * 8);
    }
    TableReader t(db, table);
    const int value = t.column(QStringLiteral("Value"));
    const int program = t.column(programColumn);
    const int duration = t.column(QStringLiteral("Duration"));
    // Ids and durations are nearly always stored as integers, which are read as such.
    for (; !t.atEnd(); t.next()) {
        qint32 seconds = 0;
        bool whole = false;
        if (const std::optional<qint64> number = t.integer(duration)) {
            whole = *number >= std::numeric_limits<qint32>::min() &&
                    *number <= std::numeric_limits<qint32>::max();
            seconds = whole ? qint32(*number) : 0;
        } else {
            whole = parseWholeNumber(t.raw(duration), &seconds);
        }
        if (const std::optional<qint64> id = t.integer(program))
            steps.add(*id, t.raw(value), seconds, whole);
        else
            steps.add(QString::fromUtf8(t.raw(program)), t.raw(value), seconds, whole);
    }
}

// The steps of the catalogue's programs, then those of the user's own, added to `steps`.
void readCatalogueSteps(Database& db, StepTable::Builder& steps) {
    readSteps(db, QStringLiteral("frequences"), QStringLiteral("Group_id"), steps);
}
void readUserSteps(Database& db, StepTable::Builder& steps) {
    readSteps(db, QStringLiteral("my_frequences"), QStringLiteral("My_group_id"), steps);
}

// Reads `groups` into the categories, each in the order of the programs' ids. The table's own
// (rowid) order is read first: it is the ids' order wherever this program wrote the table, and
// needs no sort. Only a table written in another order is read again, sorted by SQLite.
void readPrograms(Database& db, OrderedMap<OrderedMap<ProgramList>>& programs,
                  ProgramNames& programNames) {
    struct Row {
        QString programId, libraryId, categoryId;
        ProgramRecord record;
    };
    const auto read = [&](TableReader t, bool stopOutOfOrder) {
        const int id = t.column(QStringLiteral("Id"));
        const int library = t.column(QStringLiteral("Prog_id"));
        const int category = t.column(QStringLiteral("Lib_id1"));
        const int nameId = t.column(QStringLiteral("Lib_id2"));
        const int extraId = t.column(QStringLiteral("Lib_id3"));
        std::vector<Row> rows;
        std::optional<qint64> last;
        for (; !t.atEnd(); t.next()) {
            if (stopOutOfOrder) {
                const std::optional<qint64> number = t.integer(id);
                if (!number || (last && *number < *last))
                    return std::optional<std::vector<Row>>();
                last = number;
            }
            rows.push_back({t.at(id), t.at(library), t.at(category), {}});
            rows.back().record.nameId = t.at(nameId);
            rows.back().record.extraId = t.at(extraId);
        }
        return std::optional(std::move(rows));
    };
    std::optional<std::vector<Row>> rows =
        read(TableReader(db.prepare(QStringLiteral("select * from groups"))), true);
    if (!rows)
        rows = read(TableReader(db, QStringLiteral("groups")), false);
    for (Row& row : *rows) {
        // Rows an older version took from the service under the user's library would hide
        // the user's own programs.
        if (row.libraryId == kUserLibrary)
            continue;
        programNames.set(row.programId, row.record.nameId);
        programs[row.libraryId][row.categoryId].append(row.programId, std::move(row.record));
    }
}

// The user's own programs, as the one category of their library.
void addUserPrograms(Database& db, Catalogue& cat) {
    ProgramList userCategory;
    TableReader t(db, QStringLiteral("my_groups"));
    const int id = t.column(QStringLiteral("Id"));
    const int name = t.column(QStringLiteral("Name"));
    const int shortName = t.column(QStringLiteral("Name1"));
    const int description = t.column(QStringLiteral("Description"));
    for (; !t.atEnd(); t.next()) {
        ProgramRecord record;
        record.user = true;
        record.name = t.at(name);
        record.shortName = t.at(shortName);
        record.description = t.at(description);
        const QString programId = t.at(id);
        userCategory.append(programId, record);
        cat.programNames.set(programId, record.name);
    }
    OrderedMap<ProgramList> userLibrary;
    userLibrary.append(kUserCategory, std::move(userCategory));
    cat.programs.append(kUserLibrary, std::move(userLibrary));
}

std::optional<StepTable> readStepsAside(const QString& file) {
    try {
        Database db(file, true);
        StepTable::Builder builder;
        readCatalogueSteps(db, builder);
        readUserSteps(db, builder);
        return builder.finish();
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
}

std::optional<ProgramsRead> readProgramsAside(const QString& file) {
    try {
        Database db(file, true);
        ProgramsRead out;
        readPrograms(db, out.programs, out.names);
        return out;
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
}

// No future when no thread could be had.
template <typename Result>
std::future<Result> onThread(Result (*read)(const QString&), const QString& file) {
    try {
        return std::async(std::launch::async, read, file);
    } catch (const std::system_error&) {
        return {};
    }
}

template <typename Result> Result take(std::future<Result>& read) {
    if (!read.valid())
        return {};
    try {
        return read.get();
    } catch (const std::exception&) {
        return {};
    }
}

// Languages: the table "languages", the language box, and the language of this load.

bool languagesUnreadable(LoadContext& load) {
    // The table is read once: for this check and, when nothing replaces it, for the rebuild.
    load.checkedTable.emplace(load.db, QStringLiteral("languages"));
    return firstValueUndecodable(*load.checkedTable);
}

bool refreshLanguages(LoadContext& load, const QByteArray& body) {
    auto entries = parseLanguagesReply(body);
    // A catalogue without a language to show could never be used again.
    if (!entries || std::all_of(entries->begin(), entries->end(),
                                [](const LanguageEntry& e) { return e.hidden; }))
        return false;
    OrderedMap<Language> languages;
    QStringList errors;
    Transaction tx(load.db);
    load.db.exec(QStringLiteral("delete from languages"));
    Statement insert =
        load.db.prepare(QStringLiteral("insert into languages (id, value) values (:id, :value)"));
    for (const LanguageEntry& entry : *entries) {
        if (entry.hidden)
            continue;
        languages.append(entry.key, entry.language);
        if (const auto failed = insertRow(load, insert, [&] {
                insert.bindAll({entry.language.id, encodeStoredText(entry.language.name)});
            }))
            errors << insertError(QStringLiteral("languages"), *failed);
    }
    tx.commit();
    reportRowErrors(load, QStringLiteral("languages"), errors);
    load.cat.languages = std::move(languages);
    return true;
}

bool languagesHeld(const Catalogue& cat) {
    return !cat.languages.isEmpty();
}

void rebuildLanguages(LoadContext& load, bool) {
    if (!load.checkedTable)
        load.checkedTable.emplace(load.db, QStringLiteral("languages"));
    TableReader& t = *load.checkedTable;
    const int id = t.column(QStringLiteral("Id"));
    const int value = t.column(QStringLiteral("Value"));
    for (; !t.atEnd(); t.next()) {
        const QString languageId = t.at(id);
        load.cat.languages.append(languageId, Language{languageId, decodeStoredText(t.at(value))});
    }
}

void chooseLanguage(LoadContext& load, bool replaced) {
    const OrderedMap<Language>& languages = load.cat.languages;
    if (replaced || !load.changeLang) {
        QStringList names;
        for (const auto& [key, language] : languages)
            names << language.name;
        load.outcome.languageBox = names;
    }
    int index = load.languageIndex;
    if (!load.changeLang) {
        const QString remembered = readLangFile(load.workspace);
        if (!remembered.isEmpty())
            for (qsizetype i = 0; i < languages.size(); ++i)
                if (languages.at(i).first == remembered)
                    index = static_cast<int>(i);
    }
    if (index < 0 || index >= languages.size())
        throw std::runtime_error(
            (languages.isEmpty()
                 ? QCoreApplication::translate("CatalogueLoad",
                                               "The catalogue %1 holds no language: its table "
                                               "\"languages\" is empty.")
                 : QCoreApplication::translate("CatalogueLoad",
                                               "The chosen language is not in the catalogue %1."))
                .arg(QDir::toNativeSeparators(load.db.fileName()))
                .toStdString());
    load.cat.languageId = languages.at(index).second.id;
    load.outcome.languageIndex = index;
}

// Texts: the table "libraries", of which memory keeps the chosen language and that of the
// device labels.

bool textsUnreadable(LoadContext& load) {
    // The first value in identifier order is checked without sorting the table: SQLite keeps
    // the smallest row as it scans.
    return firstValueUndecodable(TableReader(
        load.db.prepare(QStringLiteral("select value from libraries order by id limit 1"))));
}

bool refreshTexts(LoadContext& load, const QByteArray& body) {
    Database& db = load.db;
    // Rows go into the table as they are read; a reply that turns out unusable is rolled back.
    Transaction tx(db);
    db.exec(QStringLiteral("delete from libraries"));
    Statement insert = db.prepare(QStringLiteral(
        "insert into libraries (id, lang_id, value) values (:id, :lang_id, :value)"));
    // The whole text catalogue goes in as one batch: one message for all its failures.
    std::optional<QString> firstError;
    auto texts = parseTextsReply(
        body, [&](const QString& languageId, const QString& id, const QString& text) {
            const QByteArray idBytes = id.toUtf8();
            const QByteArray languageBytes = languageId.toUtf8();
            const QByteArray stored = encodeStoredTextBytes(text);
            const auto failed = insertRow(load, insert, [&] {
                insert.bindUtf8(1, idBytes);
                insert.bindUtf8(2, languageBytes);
                insert.bindUtf8(3, stored);
            });
            if (failed && !firstError)
                firstError = insertError(QStringLiteral("libraries"), *failed);
        });
    if (!texts)
        return false;
    tx.commit();
    if (firstError)
        reportRowErrors(load, QStringLiteral("libraries"), {*firstError});
    // Only the languages that are looked up stay in memory.
    Catalogue& cat = load.cat;
    cat.texts.clear();
    for (const QString& language : {cat.languageId, kDeviceLabelLanguage})
        if (TextTable* found = texts->find(language); found && !cat.texts.contains(language))
            cat.texts.append(language, std::move(*found));
    return true;
}

bool textsHeld(const Catalogue& cat) {
    return !cat.texts.isEmpty();
}

void rebuildTexts(LoadContext& load, bool) {
    Catalogue& cat = load.cat;
    // Only the languages that are looked up are read, in the table's own order: a lookup
    // answers the first text of an identifier, and the table holds each once.
    Statement query = load.db.prepare(
        QStringLiteral("select id, lang_id, value from libraries where lang_id = :lang_id or "
                       "lang_id = :label_lang_id"));
    const QByteArray current = cat.languageId.toUtf8();
    const QByteArray deviceLabels = kDeviceLabelLanguage.toUtf8();
    query.bindUtf8(1, current);
    query.bindUtf8(2, deviceLabels);
    TableReader t(std::move(query));
    // The rows of one language mostly follow one another: look its map up only when it changes.
    QByteArray lastLanguage;
    TextTable* texts = nullptr;
    for (; !t.atEnd(); t.next()) {
        const QByteArrayView language = t.raw(1);
        if (!texts || language != lastLanguage) {
            lastLanguage = language.toByteArray();
            texts = &cat.texts[QString::fromUtf8(lastLanguage)];
        }
        const QString text = decodeStoredText(t.raw(2));
        if (const std::optional<qint64> id = t.integer(0))
            texts->append(*id, text);
        else
            texts->append(QString::fromUtf8(t.raw(0)), text);
    }
}

void dropTexts(Catalogue& cat) {
    cat.texts.clear();
}

// Libraries: the table "progs".

bool refreshLibraries(LoadContext& load, const QByteArray& body) {
    auto libraries = parseLibrariesReply(body);
    // Without a library the library box would be empty, the user's own library included.
    if (!libraries || libraries->isEmpty())
        return false;
    QStringList errors;
    Transaction tx(load.db);
    load.db.exec(QStringLiteral("delete from progs"));
    Statement insert =
        load.db.prepare(QStringLiteral("insert into progs (id, lib_id) values (:id, :lib_id)"));
    for (const auto& entry : *libraries) {
        const Library& library = entry.second;
        if (const auto failed = insertRow(load, insert, [&] {
                insert.bindAll({library.id, library.nameId});
            }))
            errors << insertError(QStringLiteral("progs"), *failed);
    }
    tx.commit();
    reportRowErrors(load, QStringLiteral("progs"), errors);
    load.cat.libraries = std::move(*libraries);
    return true;
}

bool librariesHeld(const Catalogue& cat) {
    return !cat.libraries.isEmpty();
}

void rebuildLibraries(LoadContext& load, bool) {
    TableReader t(load.db, QStringLiteral("progs"));
    const int id = t.column(QStringLiteral("Id"));
    const int nameId = t.column(QStringLiteral("Lib_id"));
    for (; !t.atEnd(); t.next()) {
        const QString libraryId = t.at(id);
        load.cat.libraries.append(libraryId, Library{libraryId, t.at(nameId)});
    }
}

void dropLibraries(Catalogue& cat) {
    cat.libraries.clear();
}

// Steps: the table "frequences", kept in memory with the user's own steps.

bool refreshSteps(LoadContext& load, const QByteArray& body) {
    QStringList errors;
    Transaction tx(load.db);
    load.db.exec(QStringLiteral("delete from frequences"));
    Statement insert = load.db.prepare(
        QStringLiteral("insert into frequences (id, value, group_id, duration, order_id) "
                       "values (:id, :value, :group_id, :duration, :order_id)"));
    auto steps = parseStepsReply(body, [&](const StepView& step) {
        const auto failed = insertRow(load, insert, [&] {
            insert.bindUtf8(1, step.stepId);
            insert.bindUtf8(2, step.value);
            insert.bindUtf8(3, step.programId);
            insert.bindUtf8(4, step.duration);
            insert.bindUtf8(5, step.orderId);
        });
        if (failed)
            errors << insertError(QStringLiteral("frequences"), *failed);
    });
    if (!steps)
        return false;
    tx.commit();
    reportRowErrors(load, QStringLiteral("frequences"), errors);
    StepTable::Builder withUserSteps(std::move(*steps));
    readUserSteps(load.db, withUserSteps);
    load.cat.steps = withUserSteps.finish();
    return true;
}

bool stepsHeld(const Catalogue& cat) {
    return !cat.steps.isEmpty();
}

void rebuildSteps(LoadContext& load, bool replaced) {
    std::optional<StepTable> read = load.ahead.takeSteps();
    // Steps read before a refresh replaced the table are out of date, also when the refresh
    // left none.
    if (read && !replaced) {
        load.cat.steps = std::move(*read);
        return;
    }
    StepTable::Builder builder;
    readCatalogueSteps(load.db, builder);
    readUserSteps(load.db, builder);
    load.cat.steps = builder.finish();
}

// Programs: the table "groups", kept in memory with the user's own programs.

bool refreshPrograms(LoadContext& load, const QByteArray& body) {
    QStringList errors;
    qsizetype ignored = 0;
    Transaction tx(load.db);
    load.db.exec(QStringLiteral("delete from groups"));
    Statement insert = load.db.prepare(
        QStringLiteral("insert into groups (id, prog_id, lib_id1, lib_id2, lib_id3) values "
                       "(:id, :prog_id, :lib_id1, :lib_id2, :lib_id3)"));
    auto data = parseProgramsReply(body, [&](const ProgramRow& row) {
        // The user's library holds the user's programs only: entries of the service there
        // would hide them and take their ids.
        if (row.library == kUserLibrary) {
            ++ignored;
            return;
        }
        const auto failed = insertRow(load, insert, [&] {
            insert.bindAll({row.program, row.library, row.category, row.nameId, row.extraId});
        });
        if (failed)
            errors << QStringLiteral("Add new groups item %1 to local db error(%2)")
                          .arg(row.program, *failed);
    });
    Catalogue& cat = load.cat;
    if (ignored > 0)
        load.tell([&cat, ignored] {
            return UserMessage{
                QCoreApplication::translate("CatalogueSync",
                                            "The catalogue service sent %1 programs for the "
                                            "library of your own programs; they were ignored.")
                    .arg(ignored)};
        });
    if (data)
        data->programs.remove(kUserLibrary);
    if (!data || data->programs.isEmpty())
        return false;
    tx.commit();
    reportRowErrors(load, QStringLiteral("groups"), errors);
    cat.programs = std::move(data->programs);
    for (const ProgramRow& row : data->rows)
        if (row.library != kUserLibrary)
            cat.programNames.set(row.program, row.nameId);
    addUserPrograms(load.db, cat);
    return true;
}

bool programsHeld(const Catalogue& cat) {
    return !cat.programs.isEmpty();
}

void rebuildPrograms(LoadContext& load, bool) {
    Catalogue& cat = load.cat;
    if (std::optional<ProgramsRead> read = load.ahead.takePrograms()) {
        cat.programs = std::move(read->programs);
        // Names are there already only when an earlier load left them: then they are added
        // one by one.
        if (cat.programNames.size() == 0)
            cat.programNames = std::move(read->names);
        else
            for (const QString& programId : read->names.programIds())
                cat.programNames.set(programId, *read->names.find(programId));
    } else {
        readPrograms(load.db, cat.programs, cat.programNames);
    }
    addUserPrograms(load.db, cat);
}

} // namespace

ReadAhead::ReadAhead(const QString& file, bool readSteps, bool readPrograms) {
    if (readSteps)
        steps_ = onThread(readStepsAside, file);
    if (readPrograms)
        programs_ = onThread(readProgramsAside, file);
}

std::optional<StepTable> ReadAhead::takeSteps() {
    return take(steps_);
}

std::optional<ProgramsRead> ReadAhead::takePrograms() {
    return take(programs_);
}

std::span<const DataSet> dataSets() {
    static const DataSet sets[] = {
        {QStringLiteral("languages"), QStringLiteral("languages"), languagesUnreadable,
         refreshLanguages, languagesHeld, rebuildLanguages, chooseLanguage, nullptr},
        {QStringLiteral("libraries"), QStringLiteral("libraries"), textsUnreadable, refreshTexts,
         textsHeld, rebuildTexts, nullptr, dropTexts},
        {QStringLiteral("progs"), QStringLiteral("progs"), nullptr, refreshLibraries, librariesHeld,
         rebuildLibraries, nullptr, dropLibraries},
        {QStringLiteral("frequences"), QStringLiteral("frequencesordergroup"), nullptr,
         refreshSteps, stepsHeld, rebuildSteps, nullptr, nullptr},
        {QStringLiteral("groups"), QStringLiteral("groupsorderprogram"), nullptr, refreshPrograms,
         programsHeld, rebuildPrograms, nullptr, nullptr},
    };
    return sets;
}

} // namespace zorvane
