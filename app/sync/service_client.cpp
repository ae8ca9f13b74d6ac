/*
 * Sends blocking GET requests to the catalogue service, pumping a local event loop until each
 * reply finishes, and works out the service's base address.
 */
#include "app/sync/service_client.h"

#include <QEventLoop>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace zorvane {

QString serviceUrl() {
    // A variable that is set but empty counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("ZORVANE_SERVICE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(ZORVANE_DEFAULT_SERVICE_URL)
                                     : fromEnvironment;
}

ServiceClient::ServiceClient(QString baseUrl) : baseUrl_(std::move(baseUrl)) {
    while (baseUrl_.endsWith(QLatin1Char('/')))
        baseUrl_.chop(1);
    manager_.setProxy(QNetworkProxy::NoProxy);
    // The cookie jar is parented to the manager and is deleted with it.
    manager_.setCookieJar(new QNetworkCookieJar(&manager_));
}

void ServiceClient::setTimeouts(int connectMs, int transferMs) {
    connectTimeoutMs_ = connectMs;
    transferTimeoutMs_ = transferMs;
}

std::optional<QByteArray> ServiceClient::get(const QString& path) {
    // The path is appended unchanged.
    QNetworkRequest request(QUrl(baseUrl_ + QStringLiteral("/zorvane/get") + path));
    request.setRawHeader("Accept", "application/json;q=0.9,*/*;q=0.8");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs_);

    std::unique_ptr<QNetworkReply> reply(manager_.get(request));
    QEventLoop loop;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    // If the request has not been sent within the connect timeout, the reply is aborted, which
    // ends in an error and no body. Once the request is sent, only the transfer timeout applies.
    QObject::connect(&connectTimer, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connectTimer.start(connectTimeoutMs_);
    // A reply that has already finished would never quit the loop, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    // A missing status reads as 0. That value, and every 3xx left unfollowed, returns nothing.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return std::nullopt;
    return reply->readAll();
}

} // namespace zorvane
