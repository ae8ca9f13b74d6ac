#pragma once

#include "app/core/catalogue/catalogue.h"
#include "app/core/sync/data_sets.h"
#include "app/core/sync/service_client.h"
#include "app/core/texts/bounded_message.h"
#include "zorvane_version.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace zorvane {

inline const QString kApplicationVersion = QStringLiteral(ZORVANE_VERSION);

// Keeps the in-memory catalogue and the local tables in step with the catalogue service:
// versions, the refresh of each data set, and the rebuild from the tables when the service
// has nothing usable. Works on the UI thread; never touches widgets.
//
// A load asks the service no more once a request failed for the network (the versions read
// just before the first load belong to that load), so a silent service costs one time-out.
// Messages of a load are handed over when it ends, in the language it chose. Without a fetch it
// works from the tables alone, as the window does (the service is asked by CatalogueRefresh).
class CatalogueSync {
public:
    using Fetch = std::function<ServiceReply(const QString& path)>;
    using Report = std::function<void(const UserMessage& message)>;

    CatalogueSync(Database& db, Catalogue& catalogue, QString workspace, Fetch fetch,
                  Report report);
    ~CatalogueSync();

    // Once stopped, a load ends with LoadStopped before its next data set or row.
    void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }

    // Local versions from the table, remote ones from the service; the two halves can also
    // be had one by one (the service needs no file).
    void readVersions();
    void askServiceVersions();
    void readLocalVersions();
    bool versionUpToDate(const QString& name) const;
    // Records the service's version of a data set. False when the service named none: then
    // nothing is recorded, and the data set is asked for again at the next load.
    bool recordServiceVersion(const QString& name);
    // True when the service announces an application version other than ours.
    bool newVersionAnnounced() const;
    // The versions just asked for got no answer for the network: a load would ask nothing.
    bool serviceSilent() const { return state_ == State::ServiceSilent; }
    // True when a load would ask the service for a data set: its version is not the service's,
    // or its table cannot be read.
    bool refreshWanted();

    // Starts reading the two largest tables on a connection of their own, for the next load
    // to take: on a new window, while it is set up and shown. Dropped again when the file is
    // replaced before that load.
    void readAhead();
    void dropReadAhead();

    // The catalogue load: each data set in turn (see dataSets()). Throws when no language can
    // be chosen.
    LoadOutcome load(int languageIndex, bool changeLang);

private:
    // Where the load stands:
    //   Idle          between loads;
    //   ServiceSilent between loads, the versions just asked for having got no answer for the
    //                 network: they were the first request of the next load;
    //   Loading       a load, asking the service for what it needs;
    //   Offline       a load after a request failed for the network: it asks no more, so that
    //                 a silent service costs one time-out;
    //   WritesFailed  a load after the database took no refresh (unwritable, full, failing):
    //                 it asks no more, for every data set would fail the same way.
    // Transitions:
    //   Idle, ServiceSilent --askServiceVersions--> ServiceSilent when the network failed,
    //                                               else Idle
    //   Idle --load--> Loading;  ServiceSilent, or no fetch --load--> Offline
    //   Loading --a request fails for the network--> Offline
    //   Loading, Offline --the database fails a refresh as a whole--> WritesFailed
    //   Loading, Offline, WritesFailed --the load ends, also by a throw--> Idle
    // Messages told while loading wait for the load's end, when the chosen language's texts
    // are there.
    enum class State { Idle, ServiceSilent, Loading, Offline, WritesFailed };
    bool loading() const;

    // Brings one data set into memory: refreshed when its table is out of date or cannot be
    // read, rebuilt from the table when memory holds none.
    void bring(const DataSet& set, LoadContext& load);
    // Asks the service for the data set and refreshes it: true when the table and memory
    // were replaced.
    bool refresh(const DataSet& set, LoadContext& load);
    void refreshBrokenOff(const QString& name, const DatabaseError& error);
    void tell(std::function<UserMessage()> message);
    void tellPending();

    Database& db_;
    Catalogue& cat_;
    QString workspace_;
    Fetch fetch_;
    Report report_;
    State state_ = State::Idle;
    std::stop_token stop_;
    bool unwritableTold_ = false; // once per run, whatever the state
    std::vector<std::function<UserMessage()>> pending_;
    std::unique_ptr<ReadAhead> readAhead_;
};

} // namespace zorvane
