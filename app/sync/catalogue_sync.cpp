/*
 * Loads the in-memory catalogue from the local database and the catalogue service, one data set at
 * a time: languages, texts, progs, frequences (program steps) and groups. For each data set, its
 * local version is compared with the service's. On a mismatch, or when the stored first value does
 * not decode, the reply is fetched, the table is replaced in one transaction and the new version
 * is recorded. When that fails or is not needed, the in-memory object is rebuilt from the table.
 * The user's own steps and programs are always appended after the service's. readVersions must run
 * before FormInitialized, because every version check reads the maps that readVersions fills.
 */
#include "app/sync/catalogue_sync.h"

#include "app/database.h"
#include "app/sync/replies.h"
#include "app/texts/lang_file.h"
#include "app/texts/stored_text.h"
#include "app/texts/text_catalogue.h"

#include <future>
#include <optional>
#include <stdexcept>

namespace zorvane {

namespace {

// Builds the message for one row that failed to go in: dataSet names the table, followed by the
// database's own error text.
QString insertError(const QString& dataSet, const DatabaseError& e) {
    return QStringLiteral("Add new %1 item to local db error(%2)")
        .arg(dataSet, QString::fromUtf8(e.what()));
}

// Overwrites any earlier entry for the same program id, so the last row read wins. Example: name
// "Sleep" in library "3" is stored as "Sleep;3".
void setGroupsName(OrderedMap<QString>& groupsName, const QString& programId, const QString& name,
                   const QString& library) {
    groupsName[programId] = name + QLatin1Char(';') + library;
}

// Appends each row's raw value and duration to its program's Steps, in table order, on top of
// whatever frequences already holds. This is used for both the service table and the user's table,
// which differ only in their program column.
void readSteps(Database& db, const QString& table, const QString& programColumn,
               OrderedMap<Steps>& frequences) {
    TableReader t(db, table);
    const int value = t.column(QStringLiteral("Value"));
    const int program = t.column(programColumn);
    const int duration = t.column(QStringLiteral("Duration"));
    // A program's steps mostly follow one another: look its entry up only when it changes.
    QByteArray lastProgram;
    Steps* steps = nullptr;
    for (; !t.atEnd(); t.next()) {
        const QByteArrayView programId = t.raw(program);
        // The first row has no entry yet. After that, a new lookup happens only when the program
        // changes. Rows A, A, B cost two lookups. A program whose rows are split, such as A, B, A,
        // still ends up in one entry, just with an extra lookup.
        if (!steps || programId != lastProgram) {
            // An owned copy is kept to compare with later rows; the pointer is fetched anew on
            // every change, so it is never used after another key has been inserted.
            lastProgram = programId.toByteArray();
            steps = &frequences[QString::fromUtf8(lastProgram)];
        }
        steps->append(t.raw(value), t.raw(duration));
    }
}

// The Prog_id column holds the library and Lib_id1 the category, giving library → category →
// program id. libId2 also becomes the program's name in groupsName.
void readGroups(Database& db, OrderedMap<LibraryGroups>& groups, OrderedMap<QString>& groupsName) {
    TableReader t(db, QStringLiteral("groups"));
    const int id = t.column(QStringLiteral("Id"));
    const int library = t.column(QStringLiteral("Prog_id"));
    const int category = t.column(QStringLiteral("Lib_id1"));
    const int libId2 = t.column(QStringLiteral("Lib_id2"));
    const int libId3 = t.column(QStringLiteral("Lib_id3"));
    for (; !t.atEnd(); t.next()) {
        ProgramRecord record;
        record.libId2 = t.at(libId2);
        record.libId3 = t.at(libId3);
        const QString programId = t.at(id);
        const QString libraryId = t.at(library);
        groups[libraryId][t.at(category)].append(programId, record);
        setGroupsName(groupsName, programId, record.libId2, libraryId);
    }
}

// The two largest tables, read on a connection of their own while the texts are read.
struct Prefetched {
    // An empty optional means the table was not asked for. An emplaced but empty map means it was
    // read and held no rows.
    std::optional<OrderedMap<Steps>> frequences;
    std::optional<OrderedMap<LibraryGroups>> groups;
    // This is filled only when groups are read, alongside them.
    OrderedMap<QString> groupsName;
};

// Runs on a worker thread with its own Database on the same file, so it never shares db_. Reading
// errors travel back through the future.
Prefetched prefetch(const QString& file, bool steps, bool groups) {
    Prefetched out;
    Database db(file, true);
    if (steps)
        readSteps(db, QStringLiteral("frequences"), QStringLiteral("Group_id"),
                  out.frequences.emplace());
    if (groups)
        readGroups(db, out.groups.emplace(), out.groupsName);
    return out;
}

} // namespace

// The database and catalogue are held by reference, so both must outlive this object.
CatalogueSync::CatalogueSync(Database& db, Catalogue& catalogue, QString workspace, Fetch fetch,
                             Report report)
    : db_(db), cat_(catalogue), workspace_(std::move(workspace)), fetch_(std::move(fetch)),
      report_(std::move(report)) {}

// Local rows are appended to versionsLocal. versionsRemote is replaced only when the service
// answers and its reply parses; otherwise it keeps what it held.
void CatalogueSync::readVersions() {
    for (TableReader t(db_, QStringLiteral("versions")); !t.atEnd(); t.next())
        cat_.versionsLocal.append(t.field(QStringLiteral("Name")),
                                  t.field(QStringLiteral("Version")));
    if (const auto body = fetch_(QStringLiteral("versions")))
        if (auto versions = parseVersionsReply(*body))
            cat_.versionsRemote = std::move(*versions);
}

// A name missing on either side counts as unequal. If the service cannot be reached, every data
// set therefore looks out of date, and each attempt then fails on its empty fetch.
bool CatalogueSync::IfEqualVersions(const QString& name) const {
    const QString* local = cat_.versionsLocal.find(name);
    const QString* remote = cat_.versionsRemote.find(name);
    return local && remote && *local == *remote;
}

// Writes the service's version into the table and then into versionsLocal: an insert when no local
// version exists, an update when it differs, and nothing when it is equal. Memory changes only
// after the write succeeds, so a failed write leaves the old version and the data set is checked
// again at the next load.
void CatalogueSync::UpdateVersion(const QString& name) {
    const QString* remote = cat_.versionsRemote.find(name);
    if (!remote)
        throw std::runtime_error("the service named no version for " + name.toStdString());
    const QString version = *remote;
    const QString* local = cat_.versionsLocal.find(name);
    if (!local) {
        try {
            db_.exec(QStringLiteral("insert into versions (name, version) values (:name, "
                                    ":version)"),
                     {name, version});
            cat_.versionsLocal.append(name, version);
        } catch (const DatabaseError&) {
            report_(QStringLiteral("Add new versions item to local db error"));
        }
    } else if (*local != version) {
        try {
            db_.exec(QStringLiteral("update versions set version=:version where name=:name"),
                     {version, name});
            cat_.versionsLocal.remove(name);
            cat_.versionsLocal.append(name, version);
        } catch (const DatabaseError&) {
            report_(QStringLiteral("update versions item of local db error"));
        }
    }
}

// Returns false when the service gave no versions or no "main" entry. Surrounding spaces are
// ignored: " 5.8\n" trims to "5.8", which differs from "5.7", so the result is true.
bool CatalogueSync::newVersionAnnounced() const {
    if (cat_.versionsRemote.isEmpty())
        return false;
    const QString* announced = cat_.versionsRemote.find(QStringLiteral("main"));
    return announced && announced->trimmed() != kApplicationVersion;
}

// Only the reader's current first row is looked at; the reader does not move. An empty table gives
// false. A value that decodes to an empty string counts as undecodable.
bool CatalogueSync::firstValueUndecodable(const TableReader& table) {
    return !table.atEnd() && BaseToStr(table.raw(table.column(QStringLiteral("Value")))).isEmpty();
}

// Runs one refresh with the service's reply. A missing body returns false before anything is
// touched.
bool CatalogueSync::attempt(const QString& name, const QString& path,
                            bool (CatalogueSync::*refresh)(const QByteArray&)) {
    const auto body = fetch_(path);
    if (!body)
        return false;
    bool replaced = false;
    try {
        // replaced is set before the version is recorded. If recording throws, the result is still
        // true: the table and memory were already replaced.
        replaced = (this->*refresh)(*body);
        if (replaced)
            UpdateVersion(name);
    } catch (const std::exception&) {
        // A version the service did not name ends the attempt without a word; the data
        // set is asked for again at the next load.
    }
    return replaced;
}

// The reply is parsed in full before any table is touched. Hidden entries go neither into memory
// nor into the table. A row that fails to insert is reported and still kept in memory. A failure
// of the delete, the prepare or the commit returns false, leaving the transaction uncommitted and
// cat_.languages unchanged.
bool CatalogueSync::refreshLanguages(const QByteArray& body) {
    auto entries = parseLanguagesReply(body);
    if (!entries)
        return false;
    OrderedMap<Language> languages;
    try {
        Transaction tx(db_);
        db_.exec(QStringLiteral("delete from languages"));
        Statement insert =
            db_.prepare(QStringLiteral("insert into languages (id, value) values (:id, :value)"));
        for (const LanguageEntry& entry : *entries) {
            if (entry.hidden)
                continue;
            languages.append(entry.key, entry.language);
            try {
                // Names are stored encoded with StrToBase; rebuildLanguages decodes them with
                // BaseToStr.
                insert.bindAll({entry.language.id, StrToBase(entry.language.name)});
                insert.execute();
            } catch (const DatabaseError& e) {
                // The statement is reset so that the next row can be bound after a failed execute.
                insert.reset();
                report_(insertError(QStringLiteral("languages"), e));
            }
        }
        tx.commit();
    } catch (const DatabaseError&) {
        return false;
    }
    cat_.languages = std::move(languages);
    // This tells FormInitialized to hand the window the new language names.
    languagesRefreshed_ = true;
    return true;
}

bool CatalogueSync::refreshTexts(const QByteArray& body) {
    // Rows go into the table as they are read; a reply that turns out unusable is rolled back.
    try {
        Transaction tx(db_);
        db_.exec(QStringLiteral("delete from libraries"));
        Statement insert = db_.prepare(QStringLiteral(
            "insert into libraries (id, lang_id, value) values (:id, :lang_id, :value)"));
        // The whole text catalogue goes in as one batch: one message for all its failures.
        std::optional<QString> firstError;
        // Each text is inserted from the callback while the reply is parsed, so the reply is never
        // held twice. texts is empty when parsing fails.
        auto texts = parseTextsReply(
            body, [&](const QString& languageId, const QString& id, const QString& text) {
                const QByteArray idBytes = id.toUtf8();
                const QByteArray languageBytes = languageId.toUtf8();
                const QByteArray stored = StrToBaseBytes(text);
                try {
                    insert.bindUtf8(1, idBytes);
                    insert.bindUtf8(2, languageBytes);
                    insert.bindUtf8(3, stored);
                    insert.execute();
                } catch (const DatabaseError& e) {
                    insert.reset();
                    if (!firstError)
                        firstError = insertError(QStringLiteral("libraries"), e);
                }
            });
        // This return happens before the commit, so the rows already inserted are not kept.
        if (!texts)
            return false;
        tx.commit();
        // The error is reported only once the commit has succeeded.
        if (firstError)
            report_(*firstError);
        cat_.libraries = std::move(*texts);
    } catch (const DatabaseError&) {
        return false;
    }
    return true;
}

// Unlike texts and steps, the reply is parsed in full first and then inserted row by row. Each
// failing row is reported on its own.
bool CatalogueSync::refreshProgs(const QByteArray& body) {
    auto programs = parseProgsReply(body);
    if (!programs)
        return false;
    try {
        Transaction tx(db_);
        db_.exec(QStringLiteral("delete from progs"));
        Statement insert =
            db_.prepare(QStringLiteral("insert into progs (id, lib_id) values (:id, :lib_id)"));
        for (const auto& [key, library] : *programs) {
            try {
                insert.bindAll({library.id, library.libId});
                insert.execute();
            } catch (const DatabaseError& e) {
                insert.reset();
                report_(insertError(QStringLiteral("progs"), e));
            }
        }
        tx.commit();
    } catch (const DatabaseError&) {
        return false;
    }
    cat_.programs = std::move(*programs);
    return true;
}

// Steps are inserted from the parser's callback as strings of UTF-8 bytes, bound by position. Each
// failing row is reported separately.
bool CatalogueSync::refreshFrequences(const QByteArray& body) {
    try {
        Transaction tx(db_);
        db_.exec(QStringLiteral("delete from frequences"));
        Statement insert = db_.prepare(
            QStringLiteral("insert into frequences (id, value, group_id, duration, order_id) "
                           "values (:id, :value, :group_id, :duration, :order_id)"));
        auto frequences = parseFrequencesReply(body, [&](const StepView& step) {
            try {
                insert.bindUtf8(1, step.stepId);
                insert.bindUtf8(2, step.value);
                insert.bindUtf8(3, step.programId);
                insert.bindUtf8(4, step.duration);
                insert.bindUtf8(5, step.orderId);
                insert.execute();
            } catch (const DatabaseError& e) {
                insert.reset();
                report_(insertError(QStringLiteral("frequences"), e));
            }
        });
        if (!frequences)
            return false;
        tx.commit();
        cat_.frequences = std::move(*frequences);
    } catch (const DatabaseError&) {
        return false;
    }
    // The parsed reply holds only the service's steps. The user's steps are added after the
    // commit, outside the transaction.
    addUserSteps();
    return true;
}

// cat_.groups is replaced after the commit. groupsName is only written over, never cleared, so ids
// missing from the reply keep their old names.
bool CatalogueSync::refreshGroups(const QByteArray& body) {
    try {
        Transaction tx(db_);
        db_.exec(QStringLiteral("delete from groups"));
        // The markers are bound by position: id, prog_id, lib_id1, lib_id2, lib_id3.
        Statement insert = db_.prepare(
            QStringLiteral("insert into groups (id, prog_id, lib_id1, lib_id2, lib_id3) values "
                           "(:id, :prog_id, :group_id, :duration, :order_id)"));
        auto data = parseGroupsReply(body, [&](const GroupRow& row) {
            try {
                insert.bindAll({row.program, row.library, row.category, row.libId2, row.libId3});
                insert.execute();
            } catch (const DatabaseError& e) {
                insert.reset();
                report_(QStringLiteral("Add new groups item %1 to local db error(%2)")
                            .arg(row.program, QString::fromUtf8(e.what())));
            }
        });
        if (!data)
            return false;
        tx.commit();
        cat_.groups = std::move(data->groups);
        for (const GroupRow& row : data->rows)
            setGroupsName(cat_.groupsName, row.program, row.libId2, row.library);
    } catch (const DatabaseError&) {
        return false;
    }
    // Because this always appends the user library, a successful refresh leaves cat_.groups
    // non-empty.
    addUserPrograms();
    return true;
}

// Continues from the reader's current row, which is the first row the check already looked at. It
// appends to cat_.languages and is only called while that is empty.
void CatalogueSync::rebuildLanguages(TableReader& t) {
    const int id = t.column(QStringLiteral("Id"));
    const int value = t.column(QStringLiteral("Value"));
    for (; !t.atEnd(); t.next()) {
        const QString languageId = t.at(id);
        cat_.languages.append(languageId, Language{languageId, BaseToStr(t.at(value))});
    }
}

void CatalogueSync::rebuildTexts(TableReader& t) {
    const int id = t.column(QStringLiteral("Id"));
    const int lang = t.column(QStringLiteral("Lang_id"));
    const int value = t.column(QStringLiteral("Value"));
    // Rows come in text identifier order, the languages interleaved: gather them per language.
    QByteArray lastLanguage;
    TextMap* texts = nullptr;
    // With the languages interleaved, nearly every row changes language and costs a lookup. Rows
    // (1, L1), (1, L2), (2, L1) make three lookups and two entries.
    for (; !t.atEnd(); t.next()) {
        const QByteArrayView language = t.raw(lang);
        if (!texts || language != lastLanguage) {
            lastLanguage = language.toByteArray();
            texts = &cat_.libraries[QString::fromUtf8(lastLanguage)];
        }
        texts->append(QString::fromUtf8(t.raw(id)), BaseToStr(t.raw(value)));
    }
}

// The Id column serves as both the key and the library's id.
void CatalogueSync::rebuildProgs() {
    TableReader t(db_, QStringLiteral("progs"));
    const int id = t.column(QStringLiteral("Id"));
    const int libId = t.column(QStringLiteral("Lib_id"));
    for (; !t.atEnd(); t.next()) {
        const QString libraryId = t.at(id);
        cat_.programs.append(libraryId, Library{libraryId, t.at(libId)});
    }
}

// The user's steps are keyed by My_group_id. An id equal to a service program's id adds to that
// program's steps.
void CatalogueSync::addUserSteps() {
    readSteps(db_, QStringLiteral("my_frequences"), QStringLiteral("My_group_id"), cat_.frequences);
}

// Builds a single library, kUserLibrary, holding a single category, kUserCategory. Each program in
// it is marked as the user's and carries its name, short name and description. Each name also goes
// into groupsName, with the library taken from Prog_id.
void CatalogueSync::addUserPrograms() {
    Category userCategory;
    TableReader t(db_, QStringLiteral("my_groups"));
    const int id = t.column(QStringLiteral("Id"));
    const int library = t.column(QStringLiteral("Prog_id"));
    const int name = t.column(QStringLiteral("Name"));
    const int name1 = t.column(QStringLiteral("Name1"));
    const int description = t.column(QStringLiteral("Description"));
    for (; !t.atEnd(); t.next()) {
        ProgramRecord record;
        record.user = true;
        record.name = t.at(name);
        record.name1 = t.at(name1);
        record.description = t.at(description);
        const QString programId = t.at(id);
        userCategory.append(programId, record);
        setGroupsName(cat_.groupsName, programId, record.name, t.at(library));
    }
    LibraryGroups userLibrary;
    userLibrary.append(kUserCategory, std::move(userCategory));
    cat_.groups.append(kUserLibrary, std::move(userLibrary));
}

// Names are listed in catalogue order, so a box index matches an index into cat_.languages.
QStringList CatalogueSync::languageNames() const {
    QStringList names;
    for (const auto& [key, language] : cat_.languages)
        names << language.name;
    return names;
}

// Texts and progs are cleared on every load, so they are always refreshed or rebuilt. Frequences,
// groups and languages stay across loads and are filled only when empty.
LoadOutcome CatalogueSync::FormInitialized(int languageIndex, bool changeLang) {
    LoadOutcome out;
    cat_.libraries.clear();
    cat_.programs.clear();

    // On the first load the two largest tables are read on a second connection while the texts
    // are read here. When a refresh then replaces one of them, what was read is dropped.
    const bool prefetchSteps = cat_.frequences.isEmpty();
    const bool prefetchGroups = cat_.groups.isEmpty();
    std::future<Prefetched> prefetched;
    if (prefetchSteps || prefetchGroups)
        prefetched =
            std::async(std::launch::async, prefetch, db_.fileName(), prefetchSteps, prefetchGroups);
    Prefetched tables;
    // get() can be called only once. Afterwards the future is invalid, so a second call does
    // nothing. get() rethrows any error from the worker. If it is never called, the future's
    // destructor waits for the thread at return.
    const auto takePrefetched = [&] {
        if (prefetched.valid())
            tables = prefetched.get();
    };

    // The table is read once: for the check of its first value and, when nothing replaces it,
    // for the rebuild. A refresh in between means reading it anew.
    languagesRefreshed_ = false;
    auto languages = std::make_optional<TableReader>(db_, QStringLiteral("languages"));
    if (firstValueUndecodable(*languages) || !IfEqualVersions(QStringLiteral("languages"))) {
        languages.reset();
        attempt(QStringLiteral("languages"), QStringLiteral("languages"),
                &CatalogueSync::refreshLanguages);
    }
    // A successful refresh has already filled the languages. Languages kept from an earlier load
    // skip both the refresh and the rebuild.
    if (cat_.languages.isEmpty()) {
        if (!languages)
            languages.emplace(db_, QStringLiteral("languages"));
        rebuildLanguages(*languages);
    }
    languages.reset();
    // On a language change without a refresh, languageBox stays empty and the box keeps its items.
    if (languagesRefreshed_ || !changeLang)
        out.languageBox = languageNames();

    // A remembered language id overrides the index passed in. If several match, the last match
    // wins. If none matches, the passed index stays.
    if (!changeLang) {
        const QString remembered = readLangFile(workspace_);
        if (!remembered.isEmpty())
            for (qsizetype i = 0; i < cat_.languages.size(); ++i)
                if (cat_.languages.at(i).first == remembered)
                    languageIndex = static_cast<int>(i);
    }
    // Example: index 3 with three languages throws.
    if (languageIndex < 0 || languageIndex >= cat_.languages.size())
        throw std::runtime_error(cat_.languages.isEmpty()
                                     ? "The catalogue holds no language."
                                     : "The chosen language is not in the catalogue.");
    cat_.languageId = cat_.languages.at(languageIndex).second.id;
    out.languageIndex = languageIndex;

    auto texts = std::make_optional<TableReader>(db_, QStringLiteral("libraries"));
    if (firstValueUndecodable(*texts) || !IfEqualVersions(QStringLiteral("libraries"))) {
        texts.reset();
        attempt(QStringLiteral("libraries"), QStringLiteral("libraries"),
                &CatalogueSync::refreshTexts);
    }
    if (cat_.libraries.isEmpty()) {
        if (!texts)
            texts.emplace(db_, QStringLiteral("libraries"));
        rebuildTexts(*texts);
    }
    texts.reset();

    // Progs have no first-value check; they are refreshed only on a version mismatch.
    if (!IfEqualVersions(QStringLiteral("progs")))
        attempt(QStringLiteral("progs"), QStringLiteral("progs"), &CatalogueSync::refreshProgs);
    if (cat_.programs.isEmpty())
        rebuildProgs();

    // Because of short-circuiting, a refresh is attempted only on a mismatch. stepsReplaced is
    // true only when the table was actually replaced.
    const bool stepsReplaced =
        !IfEqualVersions(QStringLiteral("frequences")) &&
        attempt(QStringLiteral("frequences"), QStringLiteral("frequencesordergroup"),
                &CatalogueSync::refreshFrequences);
    if (cat_.frequences.isEmpty()) {
        takePrefetched();
        // Steps read before a refresh replaced the table are out of date, also when the
        // refresh left none.
        if (tables.frequences && !stepsReplaced)
            cat_.frequences = std::move(*tables.frequences);
        else
            readSteps(db_, QStringLiteral("frequences"), QStringLiteral("Group_id"),
                      cat_.frequences);
        addUserSteps();
    }

    if (!IfEqualVersions(QStringLiteral("groups")))
        attempt(QStringLiteral("groups"), QStringLiteral("groupsorderprogram"),
                &CatalogueSync::refreshGroups);
    // A successful refresh leaves groups non-empty, so rows read ahead of time are used only when
    // the refresh was skipped or failed.
    if (cat_.groups.isEmpty()) {
        takePrefetched();
        if (tables.groups) {
            cat_.groups = std::move(*tables.groups);
            // Prefetched names overwrite, key by key, any names already present.
            for (const auto& [programId, name] : tables.groupsName)
                cat_.groupsName[programId] = name;
        } else {
            readGroups(db_, cat_.groups, cat_.groupsName);
        }
        addUserPrograms();
    }

    // The library box gets one item per library, in catalogue order, each showing the text for its
    // libId.
    for (const auto& [key, library] : cat_.programs)
        out.libraryBox << GetLibItem(cat_, library.libId);
    return out;
}

} // namespace zorvane
