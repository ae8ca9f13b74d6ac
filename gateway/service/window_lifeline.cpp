#include "gateway/service/window_lifeline.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorvane::gateway {

WindowLifeline::WindowLifeline(int descriptor, QObject* parent) : QObject(parent) {
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) {
        if (descriptor >= 0)
            ::close(descriptor);
        // Told once the receiver is connected.
        QMetaObject::invokeMethod(this, &WindowLifeline::gone, Qt::QueuedConnection);
        return;
    }
    fd_ = descriptor;
    // Not handed on to anything the gateway may start, and never a read that blocks.
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WindowLifeline::onReadable);
}

WindowLifeline::~WindowLifeline() {
    end();
}

void WindowLifeline::onReadable() {
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0)
            continue; // the window writes nothing; whatever came is of no meaning
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // still open
        break;      // end of file, or the pipe failed: the window is gone either way
    }
    end();
    Q_EMIT gone();
}

void WindowLifeline::end() {
    // This may run in the notifier's own signal: it goes later, and before its descriptor
    // closes it no longer looks at it.
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace zorvane::gateway
