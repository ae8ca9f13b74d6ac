#include "link/link_protocol.h"

#include <QtGlobal>

namespace zorvane::link {

// An unset, non-numeric, zero, negative or too-large value falls back to 7; for example, "70000"
// gives 7.
quint16 linkPort() {
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("ZORVANE_LINK_PORT", &ok);
    if (ok && port > 0 && port <= 65535)
        return static_cast<quint16>(port);
    return kDefaultLinkPort;
}

} // namespace zorvane::link
