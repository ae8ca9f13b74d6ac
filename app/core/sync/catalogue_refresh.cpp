/*
 * Runs a catalogue refresh on a worker thread that has its own service client, database connection
 * and catalogue, and hands the result back to the thread of the owning object. start creates the
 * thread with a fresh stop token. run does the work, stores the result in result_ and posts a
 * queued call that joins the thread and emits finished, after which takeResult hands the result
 * over. stop requests the stop, joins the thread and discards a call already posted, so nothing is
 * handed over after a stop.
 */
#include "app/core/sync/catalogue_refresh.h"

#include "app/core/store/database.h"
#include "app/core/sync/catalogue_sync.h"
#include "app/core/sync/service_client.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <utility>

namespace zorvane {

namespace {

// Ends early when the versions request failed for the network or when no data set is out of date
// or unreadable; the catalogue goes into the result only when some data set was replaced.
RefreshResult refreshOnThisThread(const CatalogueRefresh::Settings& settings,
                                  const std::stop_token& stop) {
    RefreshResult result;
    try {
        ServiceClient service(settings.serviceUrl);
        service.setTimeouts(settings.connectTimeoutMs, settings.transferTimeoutMs);
        Database db(settings.databaseFile);
        Catalogue cat;
        CatalogueSync sync(
            db, cat, settings.workspace,
            [&](const QString& path) {
                if (stop.stop_requested())
                    throw LoadStopped{};
                ServiceReply reply = service.get(path);
                // A stop ends the wait with no reply: that is no answer of the service's.
                if (stop.stop_requested())
                    throw LoadStopped{};
                return reply;
            },
            [&](const UserMessage& message) { result.messages.push_back(message); });
        sync.setStopToken(stop);
        sync.askServiceVersions();
        result.serviceVersions = cat.serviceVersions;
        if (sync.serviceSilent())
            return result;
        sync.readLocalVersions();
        if (!sync.refreshWanted())
            return result;
        result.outcome = sync.load(0, false);
        if (result.outcome.refreshed)
            result.catalogue = std::move(cat);
    } catch (const LoadStopped&) {
        throw;
    } catch (const std::exception& e) {
        // The window goes on with the catalogue it shows.
        result.messages.push_back(UserMessage{QString::fromUtf8(e.what())});
    }
    return result;
}

} // namespace

CatalogueRefresh::CatalogueRefresh(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

CatalogueRefresh::~CatalogueRefresh() {
    stop();
}

void CatalogueRefresh::start() {
    if (thread_)
        return;
    // A stop source stays stopped once stopped, so each run gets a new one.
    stopSource_ = std::stop_source();
    thread_.reset(QThread::create([this, stop = stopSource_.get_token()] { run(stop); }));
    thread_->setObjectName(QStringLiteral("catalogue refresh"));
    thread_->start();
}

void CatalogueRefresh::stop() {
    if (!thread_)
        return;
    stopSource_.request_stop();
    thread_->exit(); // ends a wait on the service, now or when it begins
    // Joined before the reset; the call that run may already have posted is removed below, since
    // it would otherwise find thread_ empty.
    thread_->wait();
    thread_.reset();
    // A result posted just before the stop is not handed over.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

RefreshResult CatalogueRefresh::takeResult() {
    return std::exchange(result_, {});
}

void CatalogueRefresh::run(std::stop_token stop) {
    RefreshResult result;
    try {
        result = refreshOnThisThread(settings_, stop);
    } catch (const LoadStopped&) {
        return;
    }
    if (stop.stop_requested())
        return;
    result_ = std::move(result);
    QMetaObject::invokeMethod(
        this,
        [this] {
            thread_->wait(); // it ends right after posting this
            // Reset before finished is emitted, so running() is already false and a slot may start
            // another refresh.
            thread_.reset();
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

} // namespace zorvane
