#pragma once

namespace zorvane::link {

// True when the process at the other end of a connected local socket runs as this process's
// user (the kernel's peer credentials). Both ends of the gateway's local channel check it.
bool peerIsThisUser(int socketDescriptor);

} // namespace zorvane::link
