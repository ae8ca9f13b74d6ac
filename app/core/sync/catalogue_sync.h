#pragma once

#include "app/core/catalogue/catalogue.h"
#include "app/core/sync/service_client.h"
#include "app/core/texts/bounded_message.h"
#include "zorvane_version.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorvane {

class Database;
class DatabaseError;
class TableReader;

inline const QString kApplicationVersion = QStringLiteral(ZORVANE_VERSION);

// What a catalogue load leaves for the window to show.
struct LoadOutcome {
    std::optional<QStringList> languageBox; // new items, when the languages were (re)built
    int languageIndex = 0;
    QStringList libraryBox;
};

// Keeps the in-memory catalogue and the local tables in step with the catalogue service:
// versions, the refresh of each data set, and the rebuild from the tables when the service
// has nothing usable. Works on the UI thread; never touches widgets.
//
// A load asks the service no more once a request failed for the network (the versions read
// just before the first load belong to that load), so a silent service costs one time-out.
// Messages of a load are handed over when it ends, in the language it chose.
class CatalogueSync {
public:
    using Fetch = std::function<ServiceReply(const QString& path)>;
    using Report = std::function<void(const UserMessage& message)>;

    CatalogueSync(Database& db, Catalogue& catalogue, QString workspace, Fetch fetch,
                  Report report);
    ~CatalogueSync();

    // Local versions from the table, remote ones from the service; the two halves can also
    // be had one by one (the service needs no file).
    void readVersions();
    void askServiceVersions();
    void readLocalVersions();
    bool versionUpToDate(const QString& name) const;
    // Records the service's version of a data set; throws when the service named none.
    void recordServiceVersion(const QString& name);
    // True when the service announces an application version other than ours.
    bool newVersionAnnounced() const;

    // Starts reading the two largest tables on a connection of their own, for the next load
    // to take: on a new window, while it is set up and shown. Dropped again when the file is
    // replaced before that load.
    void readAhead();
    void dropReadAhead();

    // The catalogue load. Throws when no language can be chosen.
    LoadOutcome load(int languageIndex, bool changeLang);

    // One data set's refresh from a reply body: the table is replaced in one transaction and
    // the in-memory object set. Returns false, leaving table and memory untouched, when the
    // reply is unusable (malformed, or without a visible language or a library). Rows that fail
    // on their own are reported together and the other rows still go in; a failure of the
    // database itself (full, read-only, I/O) or a transaction that SQLite ended throws the
    // DatabaseError, the table rolled back. The version is not recorded here.
    bool refreshLanguages(const QByteArray& body);
    bool refreshTexts(const QByteArray& body);
    bool refreshLibraries(const QByteArray& body);
    bool refreshSteps(const QByteArray& body);
    bool refreshPrograms(const QByteArray& body);

private:
    static bool firstValueUndecodable(const TableReader& table);
    // True when the refresh replaced the table and the in-memory object.
    bool attempt(const QString& name, const QString& path,
                 bool (CatalogueSync::*refresh)(const QByteArray&));
    // After an insert failed: goes on when only that row was at fault, else rethrows.
    void continueAfterRowError(const DatabaseError& error) const;
    void refreshBrokenOff(const QString& name, const DatabaseError& error);
    void reportRowErrors(const QString& dataSet, const QStringList& errors);
    // Messages wait for the end of the load, when the chosen language's texts are there.
    void tell(std::function<UserMessage()> message);
    void tellPending();
    void rebuildLanguages(TableReader& table);
    // The texts of the current language and of the device labels' language.
    void rebuildTexts();
    void rebuildLibraries();
    void addUserPrograms();
    QStringList languageNames() const;

    struct ReadAhead;

    Database& db_;
    Catalogue& cat_;
    QString workspace_;
    Fetch fetch_;
    Report report_;
    bool languagesRefreshed_ = false;
    bool versionsJustRead_ = false;
    bool networkFailed_ = false;  // in this load: no more requests
    bool writesFailed_ = false;   // in this load: the database takes no refresh
    bool unwritableTold_ = false; // once per run
    bool loading_ = false;
    std::vector<std::function<UserMessage()>> pending_;
    std::unique_ptr<ReadAhead> readAhead_;
};

} // namespace zorvane
