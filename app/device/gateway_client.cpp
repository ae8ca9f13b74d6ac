#include "app/device/gateway_client.h"

#include "link/link_client.h"
#include "link/presence.h"

#include <QProcess>

#include <csignal>

namespace zorvane {

GatewayClient::GatewayClient(QString programFolder, QString workspace)
    : programFolder_(std::move(programFolder)), workspace_(std::move(workspace)) {}

void GatewayClient::startIfAbsent() {
    // The gateway is found through its presence channel and started from our own folder.
    if (!link::gatewayPresent(workspace_))
        QProcess::startDetached(programFolder_ + QStringLiteral("/Gateway"), {}, {}, &startedPid_);
}

void GatewayClient::stopStartedGateway() {
    if (startedPid_ > 0)
        ::kill(pid_t(startedPid_), SIGTERM);
    startedPid_ = 0;
}

QString GatewayClient::request(const QString& operation) const {
    return link::requestGateway(workspace_, operation);
}

void GatewayClient::close() {
    link::closeGateway(workspace_);
}

} // namespace zorvane
