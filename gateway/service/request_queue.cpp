#include "gateway/service/request_queue.h"

#include <QScopedValueRollback>

namespace zorvane::gateway {

bool RequestQueue::submit(QByteArray request, Answer answer, bool bounded) {
    if (bounded && !hasRoom())
        return false;
    pending_.push_back({std::move(request), std::move(answer)});
    if (running_)
        return true; // the loop below, further up the stack, takes it when its turn comes
    const QScopedValueRollback guard(running_, true);
    while (!pending_.empty()) {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        next.answer(handler_(next.request));
    }
    return true;
}

} // namespace zorvane::gateway
