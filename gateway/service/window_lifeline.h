#pragma once

#include <QObject>

class QSocketNotifier;

namespace zorvane::gateway {

// The end of a pipe that the gateway's window holds open for as long as its process lives. The
// kernel closes it however the window ends (a crash, kill -9), so its end of file says that the
// window is gone, without a pid that could meanwhile belong to another process.
class WindowLifeline : public QObject {
    Q_OBJECT
public:
    // Takes over `descriptor`, the pipe's read end. A descriptor that is no pipe is closed and
    // counts as a window that is gone already.
    explicit WindowLifeline(int descriptor, QObject* parent = nullptr);
    ~WindowLifeline() override;
    WindowLifeline(const WindowLifeline&) = delete;
    WindowLifeline& operator=(const WindowLifeline&) = delete;

    bool windowGone() const { return fd_ < 0; }

Q_SIGNALS:
    // Once, from the event loop, when the window's process is gone.
    void gone();

private:
    void onReadable();
    void end();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zorvane::gateway
