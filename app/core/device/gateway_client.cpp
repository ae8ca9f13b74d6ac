#include "app/core/device/gateway_client.h"

#include "link/event_wait.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/presence.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    reapEnded();
    // One still running ends once it sees its lifeline closed, after a write under way.
    for (const Started& started : started_)
        ::close(started.lifeline);
}

bool GatewayClient::start() {
    reapEnded();
    const QString program = programFolder_ + QStringLiteral("/Gateway");
    const QByteArray file = QFile::encodeName(program);
    const QByteArray demo = "--demo-device";
    const QByteArray lifelineOption = link::kWindowLifelineOption;
    const QByteArray lifelineDescriptor = QByteArray::number(link::kWindowLifelineDescriptor);
    std::vector<char*> argv{const_cast<char*>(file.constData()),
                            const_cast<char*>(lifelineOption.constData()),
                            const_cast<char*>(lifelineDescriptor.constData())};
    if (demoDevice_)
        argv.push_back(const_cast<char*>(demo.constData()));
    argv.push_back(nullptr);

    // The gateway's lifeline: it gets the read end, this process alone keeps the write end
    // (never handed on to any other child), and the kernel closes that however this process
    // ends. The gateway then ends too, after a device write under way.
    int lifeline[2] = {-1, -1};
    if (::pipe2(lifeline, O_CLOEXEC) != 0) {
        startFailure_ = QStringLiteral("Gateway could not be started: %1: %2")
                            .arg(program, QString::fromLocal8Bit(std::strerror(errno)));
        link::appendGatewayLog(workspace_, startFailure_, true);
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Also when the read end already has that number: the copy then only loses close-on-exec.
    posix_spawn_file_actions_adddup2(&files, lifeline[0], link::kWindowLifelineDescriptor);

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
        posix_spawn(&pid, file.constData(), &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    ::close(lifeline[0]);
    if (error == 0) {
        started_.push_back({pid, lifeline[1]});
        startFailure_.clear();
        return true;
    }
    ::close(lifeline[1]);
    startFailure_ = QStringLiteral("Gateway could not be started: %1").arg(program);
    link::appendGatewayLog(workspace_, startFailure_, true);
    return false;
}

void GatewayClient::reapEnded() {
    std::erase_if(started_, [](const Started& started) {
        if (::waitpid(pid_t(started.pid), nullptr, WNOHANG) == 0)
            return false;
        ::close(started.lifeline);
        return true;
    });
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
    lastDevice_.reset();
    return link::requestGatewayWatching(workspace_, operation, [&](const QByteArray& note) {
        if (std::optional<link::DeviceIdentity> device = link::deviceNote(note))
            lastDevice_ = std::move(device);
        if (onNote)
            onNote(note);
    });
}

bool GatewayClient::cancel() {
    return link::cancelGatewayRequest(workspace_);
}

void GatewayClient::close() {
    link::closeGateway(workspace_);
}

QString ownReplyText(const QString& reply) {
    if (reply == QLatin1String(link::kReplyDeviceEmpty))
        return QCoreApplication::translate("GatewayClient",
                                           "The device holds no complexes. Your list was kept "
                                           "as it is.");
    if (reply == QLatin1String(link::kReplyMemoryUnreadable))
        return QCoreApplication::translate(
            "GatewayClient", "The device's memory does not read as a list of complexes: it may "
                             "have been written by another program, or be damaged. Your list "
                             "was kept as it is; writing a list to the device makes it readable "
                             "again.");
    if (reply == QLatin1String(link::kReplyNotPermitted))
        return QCoreApplication::translate("GatewayClient",
                                           "The device was found but this user may not use it: "
                                           "install the device rule (see README)");
    if (reply == QLatin1String(link::kReplyTooSlow))
        return QCoreApplication::translate("GatewayClient",
                                           "The device answers too slowly, so the transfer was "
                                           "stopped. Check the device and its cable, then try "
                                           "again.");
    return {};
}

QString GatewayClient::lastDiagnostic() const {
    return startFailure_.isEmpty() ? link::lastGatewayProblem(workspace_) : startFailure_;
}

} // namespace zorvane
