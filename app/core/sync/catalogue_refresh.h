#pragma once

#include "app/core/catalogue/catalogue.h"
#include "app/core/sync/data_sets.h"
#include "app/core/texts/bounded_message.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class QThread;

namespace zorvane {

// What a refresh brought for the window.
struct RefreshResult {
    // As the service announced them; empty when it did not answer.
    OrderedMap<QString> serviceVersions;
    // The whole catalogue loaded anew, when a data set was replaced by the service's; with the
    // boxes the window fills from it. Its language is the one lang.ini named as the load began.
    std::optional<Catalogue> catalogue;
    LoadOutcome outcome;
    // Told by the load, in its language.
    std::vector<UserMessage> messages;
};

// The catalogue refresh, on a thread of its own so that the window never waits for the
// service: the versions request, and when a data set is out of date, a whole load (transfer,
// parse and writes of each data set in its own transaction, then the rest read from the
// tables) into a catalogue of its own, over a connection of its own to the same file. The
// window takes that catalogue when the refresh has finished.
//
// Stopping (the window closes) ends a wait on the service at once and a load before its next
// data set or row, its transaction rolled back; nothing is handed over then.
class CatalogueRefresh : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QString databaseFile;
        QString workspace; // where lang.ini names the language of the load
        QString serviceUrl;
        int connectTimeoutMs = 5000;
        int transferTimeoutMs = 60000;
    };

    explicit CatalogueRefresh(Settings settings, QObject* parent = nullptr);
    // Stops a refresh that runs and waits for its thread.
    ~CatalogueRefresh() override;

    // Starts the refresh; `finished` follows on this object's thread.
    void start();
    bool running() const { return thread_ != nullptr; }
    void stop();
    // What the finished refresh brought; taken once.
    RefreshResult takeResult();

Q_SIGNALS:
    void finished();

private:
    void run(std::stop_token stop);

    Settings settings_;
    std::stop_source stopSource_;
    std::unique_ptr<QThread> thread_;
    RefreshResult result_; // written by the thread, read once it has posted `finished`
};

} // namespace zorvane
