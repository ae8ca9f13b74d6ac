#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <optional>

namespace zorvane {

// The catalogue service's address: ZORVANE_SERVICE_URL when set, else the build's default.
QString serviceUrl();

// Blocking GET requests to the catalogue service, made on the UI thread. While a request
// runs, pending events other than user input are processed, so the window stays drawn but
// takes no clicks or keys. Cookies live in memory for the run; redirections are not followed.
class ServiceClient {
public:
    explicit ServiceClient(QString baseUrl = serviceUrl());

    // GET base + "/zorvane/get" + path. The body of a success status, or nothing when the
    // connection fails, times out, or the status is not a success.
    std::optional<QByteArray> get(const QString& path);

    void setTimeouts(int connectMs, int transferMs);

private:
    QString baseUrl_;
    QNetworkAccessManager manager_;
    int connectTimeoutMs_ = 5000;
    int transferTimeoutMs_ = 60000;
};

} // namespace zorvane
