#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <optional>

namespace zorvane {

// The catalogue service's address: ZORVANE_SERVICE_URL when set, else the build's default.
QString serviceUrl();
// An address as requests go to it (and the window names it): without a trailing "/".
QString serviceBase(QString url);

// What one request brought: the body as UTF-8 text when the service answered with a success
// status, and whether the service could not be reached at all (refused, reset, timed out), in
// which case asking it again in the same load would only wait once more.
struct ServiceReply {
    ServiceReply() = default;
    ServiceReply(std::nullopt_t) {}
    ServiceReply(std::optional<QByteArray> text) : body(std::move(text)) {}

    std::optional<QByteArray> body;
    bool networkFailed = false;

    explicit operator bool() const { return body.has_value(); }
};

// A reply body as UTF-8 text: decoded by the charset that its Content-Type declares (UTF-8
// when it declares none), a UTF-8 byte-order mark skipped. Nothing when the charset is not one
// we know or the bytes are not text in it.
std::optional<QByteArray> replyText(const QByteArray& body, const QByteArray& contentType);

// Blocking GET requests to the catalogue service, made on the thread that made the client (the
// catalogue refresh's own). While a request runs, that thread's other events are handled, user
// input excepted; an exit asked of the thread or the application ends the wait with no reply.
// Cookies live in memory for the client's life; redirections are not followed.
class ServiceClient {
public:
    // A reply larger than this is not a catalogue we could hold: it is unusable.
    static constexpr qint64 kMaxReplyBytes = qint64(256) * 1024 * 1024;

    explicit ServiceClient(QString baseUrl = serviceUrl());

    // GET base + "/zorvane/get" + path. A request has `connectMs` to reach the service and
    // then `transferMs` for the whole reply, however slowly it trickles in.
    ServiceReply get(const QString& path);

    const QString& baseUrl() const { return baseUrl_; }
    void setTimeouts(int connectMs, int transferMs);
    void setMaxReplyBytes(qint64 bytes) { maxReplyBytes_ = bytes; }

private:
    QString baseUrl_;
    QNetworkAccessManager manager_;
    int connectTimeoutMs_ = 5000;
    int transferTimeoutMs_ = 60000;
    qint64 maxReplyBytes_ = kMaxReplyBytes;
};

} // namespace zorvane
