/*
 * Keeps one catalogue in step with the local tables and the service. Versions are read from the
 * versions table and asked of the service through the fetch function. load then brings each data
 * set in turn: refreshed from the service when it is out of date or unreadable, and rebuilt from
 * its table when memory lacks it. A state value decides whether the service is still asked.
 * Messages raised during a load are kept as functions and built only at its end.
 */
#include "app/core/sync/catalogue_sync.h"

#include "app/core/store/database.h"
#include "app/core/sync/replies.h"
#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QCoreApplication>
#include <QScopeGuard>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace zorvane {

namespace {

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

} // namespace

CatalogueSync::CatalogueSync(Database& db, Catalogue& catalogue, QString workspace, Fetch fetch,
                             Report report)
    : db_(db), cat_(catalogue), workspace_(std::move(workspace)), fetch_(std::move(fetch)),
      report_(std::move(report)) {}

CatalogueSync::~CatalogueSync() = default;

void CatalogueSync::readAhead() {
    // The two flags are whether memory still lacks the steps and the programs.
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
    // Reset first, so a silence found by an earlier request does not outlast this one; without a
    // fetch the state stays Idle and the service versions stay as they were.
    state_ = State::Idle;
    if (!fetch_)
        return;
    const ServiceReply reply = fetch_(QStringLiteral("versions"));
    if (reply.networkFailed)
        state_ = State::ServiceSilent;
    // Checked apart from networkFailed. A body that does not parse leaves the previous service
    // versions in place.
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
    // False when either side lacks the name. With no service versions, for instance after a silent
    // service, every data set counts as out of date.
    return local && remote && *local == *remote;
}

bool CatalogueSync::recordServiceVersion(const QString& name) {
    const QString* remote = cat_.serviceVersions.find(name);
    if (!remote)
        return false;
    const QString version = *remote;
    const QString* local = cat_.localVersions.find(name);
    // A failed insert or update only reports. The local version in memory stays, so the set still
    // counts as out of date at the next load, yet true is returned.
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
    return true;
}

bool CatalogueSync::newVersionAnnounced() const {
    if (cat_.serviceVersions.isEmpty())
        return false;
    const QString* announced = cat_.serviceVersions.find(QStringLiteral("main"));
    // Trimmed, so whitespace around the announced version is no difference. Without a "main"
    // entry, nothing counts as announced.
    return announced && announced->trimmed() != kApplicationVersion;
}

bool CatalogueSync::refreshWanted() {
    // A read-ahead that reads neither table, and no tell, so probing whether a table is unreadable
    // reads nothing ahead and reports nothing.
    ReadAhead nothing(db_.fileName(), false, false);
    LoadContext load{.db = db_, .cat = cat_, .ahead = nothing, .tell = {}, .workspace = workspace_};
    for (const DataSet& set : dataSets())
        if (!versionUpToDate(set.name) || (set.unreadable && set.unreadable(load)))
            return true;
    return false;
}

bool CatalogueSync::loading() const {
    return state_ == State::Loading || state_ == State::Offline || state_ == State::WritesFailed;
}

bool CatalogueSync::refresh(const DataSet& set, LoadContext& load) {
    if (state_ != State::Loading || !fetch_)
        return false;
    const ServiceReply reply = fetch_(set.path);
    // The rest of this load asks the service for nothing more; a body that came anyway is still
    // used for this set.
    if (reply.networkFailed)
        state_ = State::Offline;
    if (!reply.body)
        return false;
    bool replaced = false;
    try {
        replaced = set.refresh(load, *reply.body);
    } catch (const DatabaseError& e) {
        refreshBrokenOff(set.name, e);
        return false;
    }
    if (replaced)
        recordServiceVersion(set.name);
    return replaced;
}

void CatalogueSync::refreshBrokenOff(const QString& name, const DatabaseError& error) {
    const QString reason = QString::fromUtf8(error.what());
    // An unwritable workspace is told once for the life of this object, across all loads,
    // whichever set hit it.
    if (isUnwritable(error)) {
        state_ = State::WritesFailed;
        if (unwritableTold_)
            return;
        unwritableTold_ = true;
        tell([this, reason] {
            return UserMessage{
                QCoreApplication::translate("CatalogueSync",
                                            "The catalogue cannot be updated: the workspace "
                                            "\"%1\" cannot be written (%2). The program goes on "
                                            "with the catalogue it has.")
                    .arg(workspace_, reason)};
        });
        return;
    }
    // A full disk or failing storage would fail every further data set the same way.
    if (!isRowError(error))
        state_ = State::WritesFailed;
    // A row error leaves the state as it is, so the following data sets are still asked for; each
    // set that is broken off gets its own message.
    tell([this, name, reason] {
        return UserMessage{QCoreApplication::translate("CatalogueSync",
                                                       "The update of \"%1\" was broken off "
                                                       "(%2). The local catalogue keeps its "
                                                       "previous content.")
                               .arg(name, reason)};
    });
}

void CatalogueSync::tell(std::function<UserMessage()> message) {
    // While loading, the message stays unbuilt, so its text is translated at the load's end in the
    // language the load chose.
    if (loading())
        pending_.push_back(std::move(message));
    else
        report_(message());
}

void CatalogueSync::tellPending() {
    const auto messages = std::exchange(pending_, {});
    for (const auto& message : messages)
        report_(message());
}

void CatalogueSync::bring(const DataSet& set, LoadContext& load) {
    if (load.stop.stop_requested())
        throw LoadStopped{};
    bool replaced = false;
    // Here the unreadable probe runs before the version test. Either one leads to refresh, which
    // asks the service only in the Loading state.
    if ((set.unreadable && set.unreadable(load)) || !versionUpToDate(set.name)) {
        load.checkedTable.reset(); // the refresh writes the table
        replaced = refresh(set, load);
        load.outcome.refreshed = load.outcome.refreshed || replaced;
    }
    // Rebuilt from the table when memory lacks the set, told whether the refresh just replaced it.
    if (!set.held(cat_))
        set.rebuild(load, replaced);
    load.checkedTable.reset();
    if (set.afterwards)
        set.afterwards(load, replaced);
}

LoadOutcome CatalogueSync::load(int languageIndex, bool changeLang) {
    db_.mapForReading();
    // Neither the pages read on the way nor the room the tables grew in are kept, also when the
    // load fails.
    const auto release = qScopeGuard([this] {
        // Runs when the function is left, after the guard below and after the read-ahead is
        // destroyed, since locals end in reverse order.
        db_.releaseCache();
#ifdef __GLIBC__
        malloc_trim(0); // what the load read through and let go, on both threads
#endif
    });
    for (const DataSet& set : dataSets())
        if (set.dropAtLoad)
            set.dropAtLoad(cat_);
    // For example, a versions request that timed out just before leaves ServiceSilent, so the
    // whole load runs Offline and every set comes from its table.
    state_ = state_ == State::ServiceSilent || !fetch_ ? State::Offline : State::Loading;
    const auto tellAtTheEnd = qScopeGuard([this] {
        // Idle is set first, so the pending messages, and any told while they are reported, go
        // straight to report_.
        state_ = State::Idle;
        tellPending();
    });

    // The two largest tables are read on connections of their own (on the first load since the
    // window was set up, already) while the others are read here. When a refresh then
    // replaces one of them, what was read is dropped.
    const std::unique_ptr<ReadAhead> ahead =
        readAhead_ ? std::move(readAhead_)
                   : std::make_unique<ReadAhead>(db_.fileName(), cat_.steps.isEmpty(),
                                                 cat_.programs.isEmpty());

    // The read-ahead that readAhead started, if there is one, is moved out, so the next load makes
    // its own; it lives through the whole loop over the data sets.
    LoadContext load{
        .db = db_,
        .cat = cat_,
        .ahead = *ahead,
        .tell = [this](std::function<UserMessage()> message) { tell(std::move(message)); },
        .workspace = workspace_,
        .languageIndex = languageIndex,
        .changeLang = changeLang,
        .stop = stop_};
    for (const DataSet& set : dataSets())
        bring(set, load);

    // One box entry per library, in the catalogue's library order, as the text its nameId names.
    for (const auto& [key, library] : cat_.libraries)
        load.outcome.libraryBox << uiText(cat_, library.nameId);
    // Everything is in memory now: the room the tables grew in is given back.
    for (auto& [language, texts] : cat_.texts)
        texts.squeeze();
    for (auto& [library, categories] : cat_.programs)
        for (auto& [category, programs] : categories)
            programs.squeeze();
    return std::move(load.outcome);
}

} // namespace zorvane
