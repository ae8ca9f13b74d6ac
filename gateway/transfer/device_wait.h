#pragma once

#include <functional>

namespace zorvane::gateway {

// How long the gateway waits for each answer of the device.
inline constexpr int kAnswerTimeoutMs = 500;

// Processes events until `answered()` holds or `ms` milliseconds have passed, and returns
// whether it holds. Between events the thread sleeps in the event loop; one timer, kept from
// wait to wait, wakes it at the deadline. An exit requested of the application meanwhile does
// not cut the wait short: the request that waits still gets its reply.
bool waitForAnswer(const std::function<bool()>& answered, int ms = kAnswerTimeoutMs);

// Lets `ms` milliseconds pass while processing events.
void pauseMs(int ms);

// One pass over the pending events, without waiting.
void processPendingEvents();

} // namespace zorvane::gateway
