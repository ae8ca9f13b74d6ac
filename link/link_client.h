#pragma once

#include <QString>

namespace zorvane::link {

// One request to the gateway: the operation name out, the reply code back. A fresh socket per
// request, connected to the link address, so that a missing gateway is refused at once and a
// late reply to an earlier request can never be read. The wait has no time limit, but it ends
// when the gateway's presence channel (in `workspace`) closes, as it does when the gateway
// goes away. Any failure gives kReplyLinkFailed. Processes no events while it waits.
QString requestGateway(const QString& workspace, const QString& operation);

} // namespace zorvane::link
