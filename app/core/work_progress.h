#pragma once

#include <atomic>

namespace zorvane {

// Shared by work running on a thread of its own and the window that waits for it: how far the
// work got, and whether the user asked it to stop. The work looks at `cancelled` often enough
// that a Cancel ends it at once.
struct WorkProgress {
    static constexpr int kDone = 1000;
    std::atomic<int> permille{0};
    std::atomic<bool> cancelled{false};

    void report(int done, int of = kDone) {
        permille.store(of > 0 ? int(qint64(done) * kDone / of) : 0, std::memory_order_relaxed);
    }
    bool stopped() const { return cancelled.load(std::memory_order_relaxed); }
};

} // namespace zorvane
