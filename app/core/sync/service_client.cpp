#include "app/core/sync/service_client.h"

#include "link/event_wait.h"

#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace zorvane {

namespace {

// The charset parameter of a Content-Type value, without quotes; empty when there is none.
QByteArray declaredCharset(const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return {};
}

// Errors of the connection itself (refused, reset, timed out, no route, proxy), as opposed to
// an answer the service gave.
bool isNetworkError(QNetworkReply::NetworkError error) {
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

QString serviceUrl() {
    const QString fromEnvironment = qEnvironmentVariable("ZORVANE_SERVICE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(ZORVANE_DEFAULT_SERVICE_URL)
                                     : fromEnvironment;
}

std::optional<QByteArray> replyText(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray charset = declaredCharset(contentType).toLower();
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") {
        // The common case goes through untouched; the JSON parser checks that it is UTF-8.
        if (body.startsWith("\xEF\xBB\xBF"))
            return body.mid(3);
        return body;
    }
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    const QString text = decoder(body);
    if (decoder.hasError())
        return std::nullopt;
    QByteArray utf8 = text.toUtf8();
    // A UTF-8 byte-order mark that was declared as something else decodes to U+FEFF.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
    return utf8;
}

QString serviceBase(QString url) {
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

ServiceClient::ServiceClient(QString baseUrl) : baseUrl_(serviceBase(std::move(baseUrl))) {
    manager_.setProxy(QNetworkProxy::NoProxy);
    manager_.setCookieJar(new QNetworkCookieJar(&manager_));
}

void ServiceClient::setTimeouts(int connectMs, int transferMs) {
    connectTimeoutMs_ = connectMs;
    transferTimeoutMs_ = transferMs;
}

ServiceReply ServiceClient::get(const QString& path) {
    QNetworkRequest request(QUrl(baseUrl_ + QStringLiteral("/zorvane/get") + path));
    request.setRawHeader("Accept", "application/json;q=0.9,*/*;q=0.8");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    std::unique_ptr<QNetworkReply> reply(manager_.get(request));
    QNetworkReply* r = reply.get();
    bool tooLarge = false;
    const auto refuseIfLarger = [&](qint64 bytes) {
        if (bytes > maxReplyBytes_ && !tooLarge) {
            tooLarge = true;
            r->abort();
        }
    };

    // Qt's own transfer time-out counts silence only; a reply that trickles in byte by byte
    // would never end. The deadline here covers the whole transfer once connected. Made after
    // the reply, the timers go before it: nothing connected through them runs as it ends.
    QTimer connectTimer;
    QTimer transferTimer;
    connectTimer.setSingleShot(true);
    transferTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, r, &QNetworkReply::abort);
    QObject::connect(&transferTimer, &QTimer::timeout, r, &QNetworkReply::abort);
    QObject::connect(r, &QNetworkReply::requestSent, &connectTimer, [&] {
        if (connectTimer.isActive()) {
            connectTimer.stop();
            transferTimer.start(transferTimeoutMs_);
        }
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, &connectTimer, [&] {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseIfLarger(length.toLongLong());
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, &connectTimer,
                     [&](qint64 received, qint64) { refuseIfLarger(received); });
    connectTimer.start(connectTimeoutMs_);
    // A program told to close stops waiting for the service at once.
    link::waitUntil([r] { return r->isFinished(); }, {.holdUserInput = true, .endOnQuit = true});

    ServiceReply out;
    if (tooLarge)
        return out;
    if (r->error() != QNetworkReply::NoError) {
        out.networkFailed = isNetworkError(r->error());
        return out;
    }
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return out;
    out.body = replyText(r->readAll(), r->rawHeader("Content-Type"));
    return out;
}

} // namespace zorvane
