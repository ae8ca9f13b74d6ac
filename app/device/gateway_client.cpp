#include "app/device/gateway_client.h"

#include "link/gateway_log.h"
#include "link/link_client.h"
#include "link/presence.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>


namespace zorvane {

namespace {
// How long a request waits for a gateway it had to start again.
constexpr int kRestartWaitMs = 5000;
} // namespace

GatewayClient::GatewayClient(QString programFolder, QString workspace, bool demoDevice)
    : programFolder_(std::move(programFolder)), workspace_(std::move(workspace)),
      demoDevice_(demoDevice) {}

bool GatewayClient::start() {
    const QString program = programFolder_ + QStringLiteral("/Gateway");
    const QStringList arguments =
        demoDevice_ ? QStringList{QStringLiteral("--demo-device")} : QStringList{};
    if (QProcess::startDetached(program, arguments)) {
        startFailure_.clear();
        return true;
    }
    startFailure_ = QStringLiteral("Gateway could not be started: %1").arg(program);
    link::appendGatewayLog(workspace_, startFailure_, true);
    return false;
}

void GatewayClient::startIfAbsent() {
    // The gateway is found through its local channel and started from our own folder. The demo
    // needs a gateway of its own kind: one that runs already is closed first.
    if (demoDevice_ && link::gatewayPresent(workspace_))
        link::closeGateway(workspace_);
    if (!link::gatewayPresent(workspace_))
        start();
}

QString GatewayClient::request(const QString& operation) {
    // A gateway that went away (killed, crashed) is started again, as at start-up.
    if (!link::gatewayPresent(workspace_) && start()) {
        const QDeadlineTimer deadline(kRestartWaitMs);
        while (!link::gatewayPresent(workspace_) && !deadline.hasExpired())
            QThread::msleep(20);
    }
    return link::requestGateway(workspace_, operation);
}

void GatewayClient::close() {
    link::closeGateway(workspace_);
}

QString GatewayClient::lastDiagnostic() const {
    return startFailure_.isEmpty() ? link::lastGatewayProblem(workspace_) : startFailure_;
}

} // namespace zorvane
