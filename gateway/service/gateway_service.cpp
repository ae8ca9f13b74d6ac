/*
 * Joins the local presence channel and the UDP link into one RequestQueue whose handler is
 * runRequest, which sends the two known requests to DeviceTransfer and to the exchange file in the
 * workspace. UDP requests are bounded and their replies are mapped to the older codes. The local
 * channel's requests are unbounded and may receive notes. A cancel from the window removes its
 * waiting requests and sets stopAsked_, which the running transfer reads through watch(). Dropped
 * datagrams and unknown requests go to the log through a throttle.
 */
#include "gateway/service/gateway_service.h"

#include "gateway/backends/device_controller.h"
#include "gateway/service/link_server.h"
#include "gateway/transfer/device_transfer.h"
#include "gateway/transfer/hid_tracker.h"
#include "link/exchange_file.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/presence.h"
#include "link/request_notes.h"
#include "link/workspace.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace zorvane::gateway {

GatewayService::GatewayService(QString workspace, std::unique_ptr<DeviceController> controller,
                               QObject* parent)
    : QObject(parent), workspace_(std::move(workspace)),
      queue_([this](const QByteArray& request) { return runRequest(request); }, kMaxWaiting),
      udpLink_(new LinkServer(
          [this](const QByteArray& request, const RequestQueue::Answer& answer) {
              // Callers of the UDP link know only the codes it always gave.
              submit(
                  request,
                  [answer, request](const QByteArray& reply) {
                      // Newer codes are folded into older ones: DeviceEmpty, MemoryUnreadable and
                      // NotPermitted become NoDevice, and TooSlow becomes ReadFailed for
                      // DeviceToFile or WriteFailed for any other request.
                      if (reply == link::kReplyDeviceEmpty ||
                          reply == link::kReplyMemoryUnreadable ||
                          reply == link::kReplyNotPermitted)
                          answer(link::kReplyNoDevice);
                      else if (reply == link::kReplyTooSlow)
                          answer(request == link::kDeviceToFile ? link::kReplyReadFailed
                                                                : link::kReplyWriteFailed);
                      else
                          answer(reply);
                  },
                  true);
          },
          this)),
      presence_(new link::PresenceServer(this)),
      tracker_(new HidTracker(controller ? std::move(controller) : createDeviceController(), this)),
      transfer_(std::make_unique<DeviceTransfer>(*tracker_, workspace_,
                                                 [this](const QString& line) { log(line); })) {
    // Passing false marks the request unbounded, so the queue takes it even when kMaxWaiting UDP
    // requests already wait; the note callback carries progress to the window.
    presence_->setRequestHandler(
        [this](const QByteArray& request, const RequestQueue::Answer& answer,
               const RequestQueue::Answer& note) { submit(request, answer, false, note); });
    presence_->setCancelHandler([this] { return cancelWindowRequests(); });
    connect(presence_, &link::PresenceServer::closeRequested, this,
            &GatewayService::closeRequested);
    connect(presence_, &link::PresenceServer::foreignPeerRefused, this,
            [this] { noteDropped(QStringLiteral("a local connection of another user")); });
    connect(udpLink_, &LinkServer::foreignDatagramDropped, this,
            [this](const QHostAddress& address, quint16 port) {
                noteDropped(QStringLiteral("a datagram from %1 port %2, not of this user")
                                .arg(address.toString())
                                .arg(port));
            });
    // The link asks the queue before it looks up the sender, so a full queue drops datagrams
    // without a read of the kernel's tables.
    udpLink_->setRoomCheck([this] { return queue_.hasRoom(); });
    connect(udpLink_, &LinkServer::datagramDroppedForRoom, this, &GatewayService::noteNoRoom);
}

// transfer_ was built on a reference to *tracker_, so it must be destroyed before the tracker is
// deleted. The presence server, a child QObject, is deleted after this body runs.
GatewayService::~GatewayService() {
    // The devices are let go (and what they keep written out) before the presence channel
    // closes: whoever waits for the gateway to be gone then finds everything it left behind.
    transfer_.reset();
    delete tracker_;
}

void GatewayService::log(const QString& line, bool problem) const {
    if (problem)
        std::fprintf(stderr, "Gateway: %s\n", qPrintable(line));
    link::appendGatewayLog(workspace_, line, problem);
}

// Each call counts one line, and a line is written only when a second has passed since the last
// one written. For example, a first call logs the line and starts the timer. Three more calls
// within that second only count. A fifth call after it logs "line (and 3 more)". Only the newest
// text is kept, not the earlier ones.
void GatewayService::logThrottled(LogThrottle& throttle, const QString& line) {
    ++throttle.unlogged;
    if (throttle.logged.isValid() && throttle.logged.elapsed() < 1000)
        return;
    log(throttle.unlogged == 1
            ? line
            : QStringLiteral("%1 (and %2 more)").arg(line).arg(throttle.unlogged - 1));
    throttle.unlogged = 0;
    throttle.logged.start();
}

void GatewayService::noteDropped(const QString& what) {
    logThrottled(dropped_, QStringLiteral("dropped %1").arg(what));
}

void GatewayService::submit(const QByteArray& request, const RequestQueue::Answer& answer, bool udp,
                            const RequestQueue::Answer& note) {
    // The queue refuses only bounded requests, and only when it is full.
    if (!queue_.submit(request, answer, udp, note))
        noteNoRoom();
}

void GatewayService::noteNoRoom() {
    // Used both for the queue's refusals and for the link's drops before submit; both concern UDP
    // requests, since local ones are never refused.
    noteDropped(QStringLiteral("a UDP request: %1 are already waiting").arg(kMaxWaiting));
}

bool GatewayService::bindLink(quint16 port, QString* error) {
    QString reason;
    if (udpLink_->bind(link::kLinkAddress, port, &reason))
        return true;
    if (error) {
        *error = QStringLiteral("cannot bind UDP %1 port %2: %3")
                     .arg(link::kLinkAddress.toString())
                     .arg(port)
                     .arg(reason);
        // Binding a privileged port without the right permission is the usual cause, so the hint
        // is added for those ports only.
        if (port < 1024)
            *error += QStringLiteral(" (a port below 1024 needs root or CAP_NET_BIND_SERVICE; "
                                     "ZORVANE_LINK_PORT selects another port)");
        *error += QStringLiteral("; the gateway goes on without UDP, which Zorvane does not need");
    }
    return false;
}

bool GatewayService::servePresence(QString* error) {
    QString reason;
    if (presence_->listen(workspace_, &reason))
        return true;
    if (error) {
        // Some reasons already contain the socket's path, so the path is named only when the
        // reason lacks it.
        const QString path = link::presencePath(workspace_);
        *error = reason.contains(path)
                     ? QStringLiteral("cannot serve the presence channel: %1").arg(reason)
                     : QStringLiteral("cannot serve the presence channel %1: %2").arg(path, reason);
    }
    return false;
}

bool GatewayService::cancelWindowRequests() {
    // Only the window's own requests come over the local channel; those of other callers run on.
    bool any = false;
    // takeWaiting(false) takes only the unbounded requests, which come from the window. A waiting
    // FileToDevice never touched the device, so its note carries a default DeviceHolds before the
    // Canceled answer.
    for (const RequestQueue::Request& waiting : queue_.takeWaiting(false)) {
        if (waiting.note && waiting.request == link::kFileToDevice)
            waiting.note(link::noteLine(link::DeviceHolds{}));
        waiting.answer(link::kReplyCanceled);
        any = true;
    }
    // A running request cannot be removed; only an unbounded one is asked to stop, through the
    // flag that watch() exposes to the transfer.
    if (const RequestQueue::Request* running = queue_.running(); running && !running->bounded) {
        stopAsked_ = true;
        any = true;
    }
    if (any)
        log(QStringLiteral("the window asked to stop its request"));
    return any;
}

// stopAsked is always set. Progress and device notes are set only when the running request has a
// note callback, so UDP requests get neither.
DeviceTransfer::Watch GatewayService::watch() {
    DeviceTransfer::Watch watch;
    watch.stopAsked = [this] { return stopAsked_; };
    if (const RequestQueue::Request* running = queue_.running(); running && running->note) {
        watch.progress = [note = running->note](const link::TransferProgress& progress) {
            note(link::noteLine(progress));
        };
        // The window keeps which device it worked on (its journal names it).
        watch.device = [note = running->note](const link::DeviceIdentity& device) {
            note(link::noteLine(device));
        };
    }
    return watch;
}

QByteArray GatewayService::runRequest(const QByteArray& name) {
    // Cleared at the start of each request, so a stop asked for the previous request does not end
    // this one.
    stopAsked_ = false;
    try {
        if (name == link::kDeviceToFile)
            return deviceToFile();
        if (name == link::kFileToDevice)
            return fileToDevice();
    } catch (const std::exception& e) {
        // A fault of ours: the caller still gets the failure code of what it asked for.
        log(QStringLiteral("%1 failed: %2")
                .arg(QString::fromLatin1(name), QString::fromLocal8Bit(e.what())),
            true);
        // Any name other than DeviceToFile gets the write failure code.
        return name == link::kDeviceToFile ? link::kReplyReadFailed : link::kReplyWriteFailed;
    }
    // Answered as it always was; the log tells what was asked, cut short and made printable.
    QByteArray shown = name.left(64);
    // Each byte outside printable ASCII becomes '?'. For example, "Ab\n" logs as "Ab?", and a name
    // longer than 64 bytes is cut and marked with an ellipsis.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    logThrottled(unknown_, QStringLiteral("unknown operation \"%1\"%2 answered with %3")
                               .arg(QString::fromLatin1(shown),
                                    name.size() > shown.size() ? QStringLiteral("…") : QString(),
                                    QLatin1String(link::kReplyNoDevice)));
    return link::kReplyNoDevice;
}

QByteArray GatewayService::deviceToFile() {
    QList<QByteArray> texts;
    // readDevice fills texts; they are used only when the reply is Done.
    const QByteArray reply = transfer_->readDevice(&texts, watch());
    // Written whole or not at all: the exchange file keeps what it held unless the whole
    // device was read and written out.
    if (reply != link::kReplyDone) {
        log(QStringLiteral("DeviceToFile: ended with %1").arg(QString::fromLatin1(reply)));
        return reply;
    }
    QString error;
    // Reached only after a complete read, so a partial read never replaces the file.
    if (link::writeExchangeLines(link::exchangeFilePath(workspace_), texts, &error))
        return link::kReplyDone;
    log(QStringLiteral("DeviceToFile: cannot write %1: %2")
            .arg(link::exchangeFilePath(workspace_), error));
    return link::kReplyFileWriteFailed;
}

QByteArray GatewayService::fileToDevice() {
    QString error;
    const std::optional<QList<QByteArray>> lines =
        link::readExchangeLines(link::exchangeFilePath(workspace_), &error);
    // The device is not touched when the file cannot be read.
    if (!lines) {
        log(QStringLiteral("FileToDevice: cannot read %1: %2")
                .arg(link::exchangeFilePath(workspace_), error));
        return link::kReplyFileReadFailed;
    }
    link::DeviceHolds holds;
    // holds is reported only for Canceled or TooSlow, and only to a caller with a note callback.
    const QByteArray reply = transfer_->loadDevice(*lines, watch(), &holds);
    // The window says what a stopped load left on the device.
    if (reply == link::kReplyCanceled || reply == link::kReplyTooSlow)
        if (const RequestQueue::Request* running = queue_.running(); running && running->note)
            running->note(link::noteLine(holds));
    // Every load's outcome is logged with kLoadEndedLine in front of the reply.
    log(link::kLoadEndedLine + QString::fromLatin1(reply));
    return reply;
}

} // namespace zorvane::gateway
