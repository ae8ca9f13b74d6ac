#include "app/core/device/gateway_client.h"

#include "link/event_wait.h"
#include "link/gateway_log.h"
#include "link/presence.h"

#include <QFile>

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace zorvane {

namespace {
// How long a request waits for a gateway it had to start again, and how often it looks.
constexpr int kRestartWaitMs = 5000;
constexpr int kRestartLookMs = 20;
} // namespace

GatewayClient::GatewayClient(QString programFolder, QString workspace, bool demoDevice)
    : programFolder_(std::move(programFolder)), workspace_(std::move(workspace)),
      demoDevice_(demoDevice) {}

GatewayClient::~GatewayClient() {
    reapEnded(); // one still running goes on without us
}

bool GatewayClient::start() {
    reapEnded();
    const QString program = programFolder_ + QStringLiteral("/Gateway");
    const QByteArray file = QFile::encodeName(program);
    const QByteArray demo = "--demo-device";
    std::vector<char*> argv{const_cast<char*>(file.constData())};
    if (demoDevice_)
        argv.push_back(const_cast<char*>(demo.constData()));
    argv.push_back(nullptr);

    // Spawned rather than forked: a copy of this process's memory is never made, which costs a
    // large process many milliseconds. The gateway gets a session of its own (a signal to the
    // terminal that started Zorvane is not for it), every signal in its default handling and
    // none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, file.constData(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error == 0) {
        started_.push_back(pid);
        startFailure_.clear();
        return true;
    }
    startFailure_ = QStringLiteral("Gateway could not be started: %1").arg(program);
    link::appendGatewayLog(workspace_, startFailure_, true);
    return false;
}

void GatewayClient::reapEnded() {
    std::erase_if(started_,
                  [](qint64 pid) { return ::waitpid(pid_t(pid), nullptr, WNOHANG) != 0; });
}

void GatewayClient::startIfAbsent() {
    // The gateway is found through its local channel and started from our own folder. The demo
    // needs a gateway of its own kind: one that runs already is closed first.
    if (demoDevice_ && link::gatewayPresent(workspace_))
        link::closeGateway(workspace_);
    if (!link::gatewayPresent(workspace_))
        start();
}

QString GatewayClient::request(const QString& operation,
                               const std::function<void(const QByteArray& note)>& onNote) {
    reapEnded();
    // A gateway that went away (killed, crashed) is started again, as at start-up.
    // Meanwhile the window is drawn but takes no input, as during the request itself.
    if (!link::gatewayPresent(workspace_) && start())
        link::waitUntil(
            [this] { return link::gatewayPresent(workspace_); },
            {.timeoutMs = kRestartWaitMs, .holdUserInput = true, .recheckMs = kRestartLookMs});
    return link::requestGatewayWatching(workspace_, operation, onNote);
}

bool GatewayClient::cancel() {
    return link::cancelGatewayRequest(workspace_);
}

void GatewayClient::close() {
    link::closeGateway(workspace_);
}

QString GatewayClient::lastDiagnostic() const {
    return startFailure_.isEmpty() ? link::lastGatewayProblem(workspace_) : startFailure_;
}

} // namespace zorvane
