#pragma once

#include <QByteArray>

#include <deque>
#include <functional>

namespace zorvane::gateway {

// Runs the gateway's requests one at a time in arrival order, whichever channel they come
// from. A request that arrives while another runs (its handler waits for the device and
// handles events meanwhile) waits its turn; the one that runs is never re-entered.
class RequestQueue {
public:
    using Answer = std::function<void(const QByteArray& reply)>;
    using Handler = std::function<QByteArray(const QByteArray& request)>;

    RequestQueue(Handler handler, qsizetype limit) : handler_(std::move(handler)), limit_(limit) {}

    // Queues a request; its answer is called with the reply once it has run. A `bounded`
    // request is dropped (false) when `limit` requests are already waiting; the others always
    // get their turn.
    bool submit(QByteArray request, Answer answer, bool bounded = true);

    qsizetype waiting() const { return qsizetype(pending_.size()); }
    // Whether a bounded request would be taken now.
    bool hasRoom() const { return waiting() < limit_; }

private:
    struct Pending {
        QByteArray request;
        Answer answer;
    };
    Handler handler_;
    qsizetype limit_;
    std::deque<Pending> pending_;
    bool running_ = false;
};

} // namespace zorvane::gateway
