#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace zorvane::link {

// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so a program can shut down
// through its ordinary path (closing its windows, removing its sockets). The handler only writes
// one byte to a socket pair; everything else happens on the event loop. At most one instance may
// exist at a time; the previous handlers come back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Throws std::system_error when the socket pair or the handlers cannot be set up.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void onReadable();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

} // namespace zorvane::link
