/*
 * Turns SIGTERM and SIGINT into terminationRequested. The handler writes the signal number as one
 * byte into a non-blocking socket pair, and a QSocketNotifier on the other end wakes the event
 * loop. onReadable then drains the bytes and emits once per byte. The handler cannot reach the
 * object, so the write end sits in a file-level variable. The constructor sets it before
 * installing handlers, and the destructor clears it after restoring the previous ones.
 */
#include "link/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <system_error>

#include <sys/socket.h>
#include <unistd.h>

namespace zorvane::link {

namespace {

volatile std::sig_atomic_t writeFd = -1;

// Does only a write and saves and restores errno, so the code it interrupts sees errno unchanged.
void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: when the pipe is full a shutdown is already pending.
    [[maybe_unused]] const ssize_t written = ::write(writeFd, &byte, 1);
    errno = savedErrno;
}

[[noreturn]] void throwErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0)
        throwErrno("socketpair");
    writeFd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    const bool termSet = ::sigaction(SIGTERM, &action, &previousTerm_) == 0;
    // When SIGINT cannot be set, the earlier SIGTERM handler is put back and the pair is closed
    // before the throw.
    if (!termSet || ::sigaction(SIGINT, &action, &previousInt_) != 0) {
        const int savedErrno = errno;
        if (termSet)
            ::sigaction(SIGTERM, &previousTerm_, nullptr);
        writeFd = -1;
        ::close(fds_[0]);
        ::close(fds_[1]);
        errno = savedErrno;
        throwErrno("sigaction");
    }
}

TerminationSignals::~TerminationSignals() {
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGINT, &previousInt_, nullptr);
    writeFd = -1;
    notifier_->setEnabled(false);
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void TerminationSignals::onReadable() {
    unsigned char byte = 0;
    // The pair is non-blocking, so read stops returning 1 once every pending byte is consumed.
    while (::read(fds_[1], &byte, 1) == 1)
        Q_EMIT terminationRequested(byte);
}

} // namespace zorvane::link
