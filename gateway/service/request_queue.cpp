/*
 * Runs queued requests in order through one handler. The first submit starts the loop, and submits
 * made while it runs only append to pending_.
 */
#include "gateway/service/request_queue.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace zorvane::gateway {

bool RequestQueue::submit(QByteArray request, Answer answer, bool bounded, Answer note) {
    if (bounded && !hasRoom())
        return false;
    pending_.push_back({std::move(request), std::move(answer), std::move(note), bounded});
    // Inside a running handler, the request waits in pending_ and is answered later by the outer
    // loop.
    if (running_)
        return true; // the loop below, further up the stack, takes it when its turn comes
    const QScopedValueRollback guard(running_, true);
    while (!pending_.empty()) {
        current_ = std::move(pending_.front());
        pending_.pop_front();
        const QByteArray reply = handler_(current_.request);
        current_.answer(reply);
    }
    // Clears current_, so the callbacks of the last request are released.
    current_ = {};
    return true;
}

std::vector<RequestQueue::Request> RequestQueue::takeWaiting(bool bounded) {
    std::vector<Request> taken;
    const auto kind = [bounded](const Request& r) { return r.bounded == bounded; };
    std::copy_if(pending_.begin(), pending_.end(), std::back_inserter(taken), kind);
    std::erase_if(pending_, kind);
    return taken;
}

} // namespace zorvane::gateway
