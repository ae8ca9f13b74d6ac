#pragma once

#include <QString>

namespace zorvane::link {

// One request to the gateway of this user over its local channel: the operation name out, the
// reply code back. The wait has no time limit but ends when the gateway goes away. Nothing is
// lost on the way (a stream, not datagrams), and a gateway of another user is never asked.
// Any failure gives kReplyLinkFailed. Processes no events while it waits.
QString requestGateway(const QString& workspace, const QString& operation);

} // namespace zorvane::link
