#pragma once

#include "app/catalogue.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

namespace zorvane {

class Database;
class TableReader;

inline const QString kApplicationVersion = QStringLiteral("5.7");

// What a catalogue load leaves for the window to show.
struct LoadOutcome {
    std::optional<QStringList> languageBox; // new items, when the languages were (re)built
    int languageIndex = 0;
    QStringList libraryBox;
};

// Keeps the in-memory catalogue and the local tables in step with the catalogue service:
// versions, the refresh of each data set, and the rebuild from the tables when the service
// has nothing usable. Works on the UI thread; never touches widgets.
class CatalogueSync {
public:
    using Fetch = std::function<std::optional<QByteArray>(const QString& path)>;
    using Report = std::function<void(const QString& message)>;

    CatalogueSync(Database& db, Catalogue& catalogue, QString workspace, Fetch fetch,
                  Report report);

    // Local versions from the table, remote ones from the service.
    void readVersions();
    bool versionUpToDate(const QString& name) const;
    // Records the service's version of a data set; throws when the service named none.
    void recordServiceVersion(const QString& name);
    // True when the service announces an application version other than ours.
    bool newVersionAnnounced() const;

    // The catalogue load. Throws when no language can be chosen.
    LoadOutcome load(int languageIndex, bool changeLang);

    // One data set's refresh from a reply body: the table is replaced in one transaction and
    // the in-memory object set. Returns false, leaving table and memory untouched, when the
    // reply is unusable or the attempt breaks off. Per-row insert errors are reported and the
    // other rows still go in. The version is not recorded here.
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
    void rebuildLanguages(TableReader& table);
    void rebuildTexts(TableReader& table);
    void rebuildLibraries();
    void addUserSteps();
    void addUserPrograms();
    QStringList languageNames() const;

    Database& db_;
    Catalogue& cat_;
    QString workspace_;
    Fetch fetch_;
    Report report_;
    bool languagesRefreshed_ = false;
};

} // namespace zorvane
