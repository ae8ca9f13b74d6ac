#include "link/peer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace zorvane::link {

// SO_PEERCRED reports the peer's credentials as they were at connect time, and a failed query
// counts as another user's peer.
bool peerIsThisUser(int socketDescriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace zorvane::link
