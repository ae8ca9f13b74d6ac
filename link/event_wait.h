#pragma once

#include <QtGlobal>

#include <functional>

namespace zorvane::link {

// The waits of both programs. The thread sleeps in its event loop and handles what arrives
// meanwhile (sockets, timers, painting), so a window stays drawn and the gateway keeps serving
// while they wait; nothing spins. (A plain request to the gateway handles no events: its reply
// is what comes next, see presence.h; the device dialogs' request handles them, to show its
// progress and take Cancel.)
//
//   waitUntil     until a condition holds, or a time limit is up
//   pauseMs       a given time, for a pace the other side needs (the serial device's bytes)
//   processPendingEvents  one pass over what is pending, without sleeping

inline constexpr int kNoTimeLimit = -1;

struct WaitOptions {
    // Milliseconds, or kNoTimeLimit.
    int timeoutMs = kNoTimeLimit;
    // The user's clicks and keys wait until the wait has ended: the window is drawn but takes
    // no input (a request on the user's behalf must not be re-entered).
    bool holdUserInput = false;
    // An exit asked of the application (or of the waiting thread) ends the wait at once, so that
    // a program told to close is not kept waiting. Otherwise the wait goes on regardless: the
    // gateway's request that waits for the device still gets its reply before the gateway ends.
    bool endOnQuit = false;
    // For a condition that no event announces (another process appearing): it is also checked
    // every `recheckMs` milliseconds. 0: only after events.
    int recheckMs = 0;
};

// Handles events until `done()` holds or the time limit is up, and returns whether it holds.
// `done()` is checked first (no event is handled when it already holds) and again whenever the
// handled events leave the thread with nothing to do, so it must turn true through an event
// (a signal, a timer, a socket's data) or be rechecked. Waits may nest: a handler run by one
// wait may wait in turn.
bool waitUntil(const std::function<bool()>& done, const WaitOptions& options = {});

// Lets `ms` milliseconds pass while handling events; pending events get one pass also for 0.
// An exit asked of the application does not cut it short.
void pauseMs(int ms);

// One pass over the pending events, without sleeping.
void processPendingEvents();

} // namespace zorvane::link
