#include "app/core/sync/catalogue_sync.h"

#include "app/core/store/database.h"
#include "app/core/sync/replies.h"
#include "app/core/texts/lang_file.h"
#include "app/core/texts/stored_text.h"
#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QScopeGuard>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <sqlite3.h>

#include <algorithm>
#include <future>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace zorvane {

namespace {

QString insertError(const QString& dataSet, const DatabaseError& e) {
    return QStringLiteral("Add new %1 item to local db error(%2)")
        .arg(dataSet, QString::fromUtf8(e.what()));
}

// Failures that concern one row only; anything else is the database's own trouble.
bool isRowError(const DatabaseError& e) {
    switch (e.primaryCode()) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

// The file or its folder cannot be written.
bool isUnwritable(const DatabaseError& e) {
    switch (e.primaryCode()) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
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

void readPrograms(Database& db, OrderedMap<OrderedMap<ProgramList>>& programs,
                  ProgramNames& programNames) {
    TableReader t(db, QStringLiteral("groups"));
    const int id = t.column(QStringLiteral("Id"));
    const int library = t.column(QStringLiteral("Prog_id"));
    const int category = t.column(QStringLiteral("Lib_id1"));
    const int nameId = t.column(QStringLiteral("Lib_id2"));
    const int extraId = t.column(QStringLiteral("Lib_id3"));
    for (; !t.atEnd(); t.next()) {
        const QString libraryId = t.at(library);
        // Rows an older version took from the service under the user's library would hide
        // the user's own programs.
        if (libraryId == kUserLibrary)
            continue;
        ProgramRecord record;
        record.nameId = t.at(nameId);
        record.extraId = t.at(extraId);
        const QString programId = t.at(id);
        programs[libraryId][t.at(category)].append(programId, record);
        programNames.set(programId, record.nameId);
    }
}

// The two largest tables are each read on a connection and a thread of their own while the
// texts are read. A table that could not be read there (the file busy or gone) is left out,
// and the load reads it on its own connection.
std::optional<StepTable> prefetchSteps(const QString& file) {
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

struct PrefetchedPrograms {
    OrderedMap<OrderedMap<ProgramList>> programs;
    ProgramNames names;
};

std::optional<PrefetchedPrograms> prefetchPrograms(const QString& file) {
    try {
        Database db(file, true);
        PrefetchedPrograms out;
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

// What the thread read; nothing when there was no thread or it failed.
template <typename Result> Result take(std::future<Result>& read) {
    if (!read.valid())
        return {};
    try {
        return read.get();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

struct CatalogueSync::ReadAhead {
    std::future<std::optional<StepTable>> steps;
    std::future<std::optional<PrefetchedPrograms>> programs;

    ReadAhead(const QString& file, bool readSteps, bool readPrograms) {
        if (readSteps)
            steps = onThread(prefetchSteps, file);
        if (readPrograms)
            programs = onThread(prefetchPrograms, file);
    }
};

CatalogueSync::CatalogueSync(Database& db, Catalogue& catalogue, QString workspace, Fetch fetch,
                             Report report)
    : db_(db), cat_(catalogue), workspace_(std::move(workspace)), fetch_(std::move(fetch)),
      report_(std::move(report)) {}

CatalogueSync::~CatalogueSync() = default;

void CatalogueSync::readAhead() {
    readAhead_ =
        std::make_unique<ReadAhead>(db_.fileName(), cat_.steps.isEmpty(), cat_.programs.isEmpty());
}

void CatalogueSync::dropReadAhead() {
    readAhead_.reset(); // waits for the thread, whose tables are of the file replaced
}

void CatalogueSync::readVersions() {
    askServiceVersions();
    readLocalVersions();
}

void CatalogueSync::askServiceVersions() {
    versionsJustRead_ = true;
    networkFailed_ = false;
    const ServiceReply reply = fetch_(QStringLiteral("versions"));
    networkFailed_ = reply.networkFailed;
    if (reply.body)
        if (auto versions = parseVersionsReply(*reply.body))
            cat_.serviceVersions = std::move(*versions);
}

void CatalogueSync::readLocalVersions() {
    for (TableReader t(db_, QStringLiteral("versions")); !t.atEnd(); t.next())
        cat_.localVersions.append(t.field(QStringLiteral("Name")),
                                  t.field(QStringLiteral("Version")));
}

bool CatalogueSync::versionUpToDate(const QString& name) const {
    const QString* local = cat_.localVersions.find(name);
    const QString* remote = cat_.serviceVersions.find(name);
    return local && remote && *local == *remote;
}

void CatalogueSync::recordServiceVersion(const QString& name) {
    const QString* remote = cat_.serviceVersions.find(name);
    if (!remote)
        throw std::runtime_error("the service named no version for " + name.toStdString());
    const QString version = *remote;
    const QString* local = cat_.localVersions.find(name);
    if (!local) {
        try {
            db_.exec(QStringLiteral("insert into versions (name, version) values (:name, "
                                    ":version)"),
                     {name, version});
            cat_.localVersions.append(name, version);
        } catch (const DatabaseError&) {
            tell([] {
                return UserMessage{QStringLiteral("Add new versions item to local db error")};
            });
        }
    } else if (*local != version) {
        try {
            db_.exec(QStringLiteral("update versions set version=:version where name=:name"),
                     {version, name});
            cat_.localVersions.remove(name);
            cat_.localVersions.append(name, version);
        } catch (const DatabaseError&) {
            tell([] {
                return UserMessage{QStringLiteral("update versions item of local db error")};
            });
        }
    }
}

bool CatalogueSync::newVersionAnnounced() const {
    if (cat_.serviceVersions.isEmpty())
        return false;
    const QString* announced = cat_.serviceVersions.find(QStringLiteral("main"));
    return announced && announced->trimmed() != kApplicationVersion;
}

bool CatalogueSync::firstValueUndecodable(const TableReader& table) {
    return !table.atEnd() &&
           decodeStoredText(table.raw(table.column(QStringLiteral("Value")))).isEmpty();
}

bool CatalogueSync::attempt(const QString& name, const QString& path,
                            bool (CatalogueSync::*refresh)(const QByteArray&)) {
    if (networkFailed_ || writesFailed_)
        return false;
    const ServiceReply reply = fetch_(path);
    networkFailed_ = reply.networkFailed;
    if (!reply.body)
        return false;
    bool replaced = false;
    try {
        replaced = (this->*refresh)(*reply.body);
        if (replaced)
            recordServiceVersion(name);
    } catch (const DatabaseError& e) {
        refreshBrokenOff(name, e);
    } catch (const std::exception&) {
        // A version the service did not name ends the attempt without a word; the data
        // set is asked for again at the next load.
    }
    return replaced;
}

void CatalogueSync::continueAfterRowError(const DatabaseError& error) const {
    // SQLite may have rolled the whole transaction back by itself: rows inserted after that
    // would each commit on their own into an emptied table.
    if (!db_.inTransaction() || !isRowError(error))
        throw error;
}

void CatalogueSync::refreshBrokenOff(const QString& name, const DatabaseError& error) {
    const QString reason = QString::fromUtf8(error.what());
    if (isUnwritable(error)) {
        writesFailed_ = true;
        if (unwritableTold_)
            return;
        unwritableTold_ = true;
        tell([this, reason] {
            return UserMessage{
                catalogueText(cat_, texts::CatalogueUnwritable,
                              QStringLiteral("The catalogue cannot be updated: the workspace "
                                             "\"%1\" cannot be written (%2). The program goes on "
                                             "with the catalogue it has."))
                    .arg(workspace_, reason)};
        });
        return;
    }
    // A full disk or failing storage would fail every further data set the same way.
    if (!isRowError(error))
        writesFailed_ = true;
    tell([this, name, reason] {
        return UserMessage{catalogueText(cat_, texts::RefreshBrokenOff,
                                         QStringLiteral("The update of \"%1\" was broken off "
                                                        "(%2). The local catalogue keeps its "
                                                        "previous content."))
                               .arg(name, reason)};
    });
}

void CatalogueSync::reportRowErrors(const QString& dataSet, const QStringList& errors) {
    if (errors.isEmpty())
        return;
    if (errors.size() == 1) {
        tell([errors] { return UserMessage{errors.first()}; });
        return;
    }
    tell([this, dataSet, errors] {
        return boundedMessage(
            cat_,
            catalogueText(cat_, texts::RowsNotStored,
                          QStringLiteral("%1 entries of \"%2\" could not be stored in the local "
                                         "catalogue; the other entries were stored."))
                .arg(errors.size())
                .arg(dataSet),
            errors);
    });
}

void CatalogueSync::tell(std::function<UserMessage()> message) {
    if (loading_)
        pending_.push_back(std::move(message));
    else
        report_(message());
}

void CatalogueSync::tellPending() {
    const auto messages = std::exchange(pending_, {});
    for (const auto& message : messages)
        report_(message());
}

bool CatalogueSync::refreshLanguages(const QByteArray& body) {
    auto entries = parseLanguagesReply(body);
    // A catalogue without a language to show could never be used again.
    if (!entries || std::all_of(entries->begin(), entries->end(),
                                [](const LanguageEntry& e) { return e.hidden; }))
        return false;
    OrderedMap<Language> languages;
    QStringList errors;
    Transaction tx(db_);
    db_.exec(QStringLiteral("delete from languages"));
    Statement insert =
        db_.prepare(QStringLiteral("insert into languages (id, value) values (:id, :value)"));
    for (const LanguageEntry& entry : *entries) {
        if (entry.hidden)
            continue;
        languages.append(entry.key, entry.language);
        try {
            insert.bindAll({entry.language.id, encodeStoredText(entry.language.name)});
            insert.execute();
        } catch (const DatabaseError& e) {
            insert.reset();
            continueAfterRowError(e);
            errors << insertError(QStringLiteral("languages"), e);
        }
    }
    tx.commit();
    reportRowErrors(QStringLiteral("languages"), errors);
    cat_.languages = std::move(languages);
    languagesRefreshed_ = true;
    return true;
}

bool CatalogueSync::refreshTexts(const QByteArray& body) {
    // Rows go into the table as they are read; a reply that turns out unusable is rolled back.
    Transaction tx(db_);
    db_.exec(QStringLiteral("delete from libraries"));
    Statement insert = db_.prepare(QStringLiteral(
        "insert into libraries (id, lang_id, value) values (:id, :lang_id, :value)"));
    // The whole text catalogue goes in as one batch: one message for all its failures.
    std::optional<QString> firstError;
    auto texts = parseTextsReply(
        body, [&](const QString& languageId, const QString& id, const QString& text) {
            const QByteArray idBytes = id.toUtf8();
            const QByteArray languageBytes = languageId.toUtf8();
            const QByteArray stored = encodeStoredTextBytes(text);
            try {
                insert.bindUtf8(1, idBytes);
                insert.bindUtf8(2, languageBytes);
                insert.bindUtf8(3, stored);
                insert.execute();
            } catch (const DatabaseError& e) {
                insert.reset();
                continueAfterRowError(e);
                if (!firstError)
                    firstError = insertError(QStringLiteral("libraries"), e);
            }
        });
    if (!texts)
        return false;
    tx.commit();
    if (firstError)
        reportRowErrors(QStringLiteral("libraries"), {*firstError});
    // Only the languages that are looked up stay in memory.
    cat_.texts.clear();
    for (const QString& language : {cat_.languageId, kDeviceLabelLanguage})
        if (TextTable* found = texts->find(language); found && !cat_.texts.contains(language))
            cat_.texts.append(language, std::move(*found));
    return true;
}

bool CatalogueSync::refreshLibraries(const QByteArray& body) {
    auto programs = parseLibrariesReply(body);
    // Without a library the library box would be empty, the user's own library included.
    if (!programs || programs->isEmpty())
        return false;
    QStringList errors;
    Transaction tx(db_);
    db_.exec(QStringLiteral("delete from progs"));
    Statement insert =
        db_.prepare(QStringLiteral("insert into progs (id, lib_id) values (:id, :lib_id)"));
    for (const auto& [key, library] : *programs) {
        try {
            insert.bindAll({library.id, library.nameId});
            insert.execute();
        } catch (const DatabaseError& e) {
            insert.reset();
            continueAfterRowError(e);
            errors << insertError(QStringLiteral("progs"), e);
        }
    }
    tx.commit();
    reportRowErrors(QStringLiteral("progs"), errors);
    cat_.libraries = std::move(*programs);
    return true;
}

bool CatalogueSync::refreshSteps(const QByteArray& body) {
    QStringList errors;
    Transaction tx(db_);
    db_.exec(QStringLiteral("delete from frequences"));
    Statement insert = db_.prepare(
        QStringLiteral("insert into frequences (id, value, group_id, duration, order_id) "
                       "values (:id, :value, :group_id, :duration, :order_id)"));
    auto steps = parseStepsReply(body, [&](const StepView& step) {
        try {
            insert.bindUtf8(1, step.stepId);
            insert.bindUtf8(2, step.value);
            insert.bindUtf8(3, step.programId);
            insert.bindUtf8(4, step.duration);
            insert.bindUtf8(5, step.orderId);
            insert.execute();
        } catch (const DatabaseError& e) {
            insert.reset();
            continueAfterRowError(e);
            errors << insertError(QStringLiteral("frequences"), e);
        }
    });
    if (!steps)
        return false;
    tx.commit();
    reportRowErrors(QStringLiteral("frequences"), errors);
    StepTable::Builder withUserSteps(std::move(*steps));
    readUserSteps(db_, withUserSteps);
    cat_.steps = withUserSteps.finish();
    return true;
}

bool CatalogueSync::refreshPrograms(const QByteArray& body) {
    QStringList errors;
    qsizetype ignored = 0;
    Transaction tx(db_);
    db_.exec(QStringLiteral("delete from groups"));
    // The markers are bound by position: id, prog_id, lib_id1, lib_id2, lib_id3.
    Statement insert = db_.prepare(
        QStringLiteral("insert into groups (id, prog_id, lib_id1, lib_id2, lib_id3) values "
                       "(:id, :prog_id, :group_id, :duration, :order_id)"));
    auto data = parseProgramsReply(body, [&](const ProgramRow& row) {
        // The user's library holds the user's programs only: entries of the service there
        // would hide them and take their ids.
        if (row.library == kUserLibrary) {
            ++ignored;
            return;
        }
        try {
            insert.bindAll({row.program, row.library, row.category, row.nameId, row.extraId});
            insert.execute();
        } catch (const DatabaseError& e) {
            insert.reset();
            continueAfterRowError(e);
            errors << QStringLiteral("Add new groups item %1 to local db error(%2)")
                          .arg(row.program, QString::fromUtf8(e.what()));
        }
    });
    if (ignored > 0)
        tell([this, ignored] {
            return UserMessage{
                catalogueText(cat_, texts::UserLibraryEntriesIgnored,
                              QStringLiteral("The catalogue service sent %1 programs for the "
                                             "library of your own programs; they were ignored."))
                    .arg(ignored)};
        });
    if (data)
        data->programs.remove(kUserLibrary);
    if (!data || data->programs.isEmpty())
        return false;
    tx.commit();
    reportRowErrors(QStringLiteral("groups"), errors);
    cat_.programs = std::move(data->programs);
    for (const ProgramRow& row : data->rows)
        if (row.library != kUserLibrary)
            cat_.programNames.set(row.program, row.nameId);
    addUserPrograms();
    return true;
}

void CatalogueSync::rebuildLanguages(TableReader& t) {
    const int id = t.column(QStringLiteral("Id"));
    const int value = t.column(QStringLiteral("Value"));
    for (; !t.atEnd(); t.next()) {
        const QString languageId = t.at(id);
        cat_.languages.append(languageId, Language{languageId, decodeStoredText(t.at(value))});
    }
}

void CatalogueSync::rebuildTexts() {
    // Only the languages that are looked up are read, in the table's own order: a lookup
    // answers the first text of an identifier, and the table holds each once.
    Statement query = db_.prepare(QStringLiteral(
        "select id, lang_id, value from libraries where lang_id = ?1 or lang_id = ?2"));
    const QByteArray current = cat_.languageId.toUtf8();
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
            texts = &cat_.texts[QString::fromUtf8(lastLanguage)];
        }
        const QString text = decodeStoredText(t.raw(2));
        if (const std::optional<qint64> id = t.integer(0))
            texts->append(*id, text);
        else
            texts->append(QString::fromUtf8(t.raw(0)), text);
    }
}

void CatalogueSync::rebuildLibraries() {
    TableReader t(db_, QStringLiteral("progs"));
    const int id = t.column(QStringLiteral("Id"));
    const int nameId = t.column(QStringLiteral("Lib_id"));
    for (; !t.atEnd(); t.next()) {
        const QString libraryId = t.at(id);
        cat_.libraries.append(libraryId, Library{libraryId, t.at(nameId)});
    }
}

void CatalogueSync::addUserPrograms() {
    ProgramList userCategory;
    TableReader t(db_, QStringLiteral("my_groups"));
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
        cat_.programNames.set(programId, record.name);
    }
    OrderedMap<ProgramList> userLibrary;
    userLibrary.append(kUserCategory, std::move(userCategory));
    cat_.programs.append(kUserLibrary, std::move(userLibrary));
}

QStringList CatalogueSync::languageNames() const {
    QStringList names;
    for (const auto& [key, language] : cat_.languages)
        names << language.name;
    return names;
}

LoadOutcome CatalogueSync::load(int languageIndex, bool changeLang) {
    LoadOutcome out;
    db_.mapForReading();
    // Neither the pages read on the way nor the room the tables grew in are kept, also when the
    // load fails.
    const auto release = qScopeGuard([this] {
        db_.releaseCache();
#ifdef __GLIBC__
        malloc_trim(0); // what the load read through and let go, on both threads
#endif
    });
    cat_.texts.clear();
    cat_.libraries.clear();
    if (!versionsJustRead_)
        networkFailed_ = false;
    versionsJustRead_ = false;
    writesFailed_ = false;
    loading_ = true;
    const auto tellAtTheEnd = qScopeGuard([this] {
        loading_ = false;
        tellPending();
    });

    // The two largest tables are read on connections of their own (on the first load since the
    // window was set up, already) while the texts are read here. When a refresh then replaces
    // one of them, what was read is dropped.
    const std::unique_ptr<ReadAhead> ahead =
        readAhead_ ? std::move(readAhead_)
                   : std::make_unique<ReadAhead>(db_.fileName(), cat_.steps.isEmpty(),
                                                 cat_.programs.isEmpty());

    // The table is read once: for the check of its first value and, when nothing replaces it,
    // for the rebuild. A refresh in between means reading it anew.
    languagesRefreshed_ = false;
    auto languages = std::make_optional<TableReader>(db_, QStringLiteral("languages"));
    if (firstValueUndecodable(*languages) || !versionUpToDate(QStringLiteral("languages"))) {
        languages.reset();
        attempt(QStringLiteral("languages"), QStringLiteral("languages"),
                &CatalogueSync::refreshLanguages);
    }
    if (cat_.languages.isEmpty()) {
        if (!languages)
            languages.emplace(db_, QStringLiteral("languages"));
        rebuildLanguages(*languages);
    }
    languages.reset();
    if (languagesRefreshed_ || !changeLang)
        out.languageBox = languageNames();

    if (!changeLang) {
        const QString remembered = readLangFile(workspace_);
        if (!remembered.isEmpty())
            for (qsizetype i = 0; i < cat_.languages.size(); ++i)
                if (cat_.languages.at(i).first == remembered)
                    languageIndex = static_cast<int>(i);
    }
    if (languageIndex < 0 || languageIndex >= cat_.languages.size())
        throw std::runtime_error(cat_.languages.isEmpty()
                                     ? "The catalogue holds no language."
                                     : "The chosen language is not in the catalogue.");
    cat_.languageId = cat_.languages.at(languageIndex).second.id;
    out.languageIndex = languageIndex;

    // The first value in identifier order is checked without sorting the table: SQLite keeps
    // the smallest row as it scans.
    const bool textsUndecodable = firstValueUndecodable(TableReader(
        db_.prepare(QStringLiteral("select value from libraries order by id limit 1"))));
    if (textsUndecodable || !versionUpToDate(QStringLiteral("libraries")))
        attempt(QStringLiteral("libraries"), QStringLiteral("libraries"),
                &CatalogueSync::refreshTexts);
    if (cat_.texts.isEmpty())
        rebuildTexts();

    if (!versionUpToDate(QStringLiteral("progs")))
        attempt(QStringLiteral("progs"), QStringLiteral("progs"), &CatalogueSync::refreshLibraries);
    if (cat_.libraries.isEmpty())
        rebuildLibraries();

    const bool stepsReplaced =
        !versionUpToDate(QStringLiteral("frequences")) &&
        attempt(QStringLiteral("frequences"), QStringLiteral("frequencesordergroup"),
                &CatalogueSync::refreshSteps);
    if (cat_.steps.isEmpty()) {
        std::optional<StepTable> read = take(ahead->steps);
        // Steps read before a refresh replaced the table are out of date, also when the
        // refresh left none.
        if (read && !stepsReplaced) {
            cat_.steps = std::move(*read);
        } else {
            StepTable::Builder builder;
            readCatalogueSteps(db_, builder);
            readUserSteps(db_, builder);
            cat_.steps = builder.finish();
        }
    }

    if (!versionUpToDate(QStringLiteral("groups")))
        attempt(QStringLiteral("groups"), QStringLiteral("groupsorderprogram"),
                &CatalogueSync::refreshPrograms);
    if (cat_.programs.isEmpty()) {
        if (std::optional<PrefetchedPrograms> read = take(ahead->programs)) {
            cat_.programs = std::move(read->programs);
            // Names are there already only when an earlier load left them: then they are
            // added one by one.
            if (cat_.programNames.size() == 0)
                cat_.programNames = std::move(read->names);
            else
                for (const QString& programId : read->names.programIds())
                    cat_.programNames.set(programId, *read->names.find(programId));
        } else {
            readPrograms(db_, cat_.programs, cat_.programNames);
        }
        addUserPrograms();
    }

    for (const auto& [key, library] : cat_.libraries)
        out.libraryBox << uiText(cat_, library.nameId);
    // Everything is in memory now: the room the tables grew in is given back.
    for (auto& [language, texts] : cat_.texts)
        texts.squeeze();
    for (auto& [library, categories] : cat_.programs)
        for (auto& [category, programs] : categories)
            programs.squeeze();
    return out;
}

} // namespace zorvane
