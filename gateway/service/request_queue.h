#pragma once

#include <QByteArray>

#include <deque>
#include <functional>
#include <vector>

namespace zorvane::gateway {

// Runs the gateway's requests one at a time in arrival order, whichever channel they come
// from. A request that arrives while another runs (its handler waits for the device and
// handles events meanwhile) waits its turn; the one that runs is never re-entered.
class RequestQueue {
public:
    using Answer = std::function<void(const QByteArray& reply)>;
    using Handler = std::function<QByteArray(const QByteArray& request)>;

    struct Request {
        QByteArray request;
        Answer answer;
        // Where notes on how the request goes are sent before its answer; empty for a caller
        // that takes none.
        Answer note;
        bool bounded = true;
    };

    RequestQueue(Handler handler, qsizetype limit) : handler_(std::move(handler)), limit_(limit) {}

    // Queues a request; its answer is called with the reply once it has run. A `bounded`
    // request is dropped (false) when `limit` requests are already waiting; the others always
    // get their turn.
    bool submit(QByteArray request, Answer answer, bool bounded = true, Answer note = {});

    qsizetype waiting() const { return qsizetype(pending_.size()); }
    // Whether a bounded request would be taken now.
    bool hasRoom() const { return waiting() < limit_; }

    // The request whose handler runs, if one does.
    const Request* running() const { return running_ ? &current_ : nullptr; }
    // Takes the waiting requests that are bounded or not out of the queue, unanswered.
    std::vector<Request> takeWaiting(bool bounded);

private:
    Handler handler_;
    qsizetype limit_;
    std::deque<Request> pending_;
    Request current_;
    bool running_ = false;
};

} // namespace zorvane::gateway
