#pragma once

#include <QtGlobal>

#include <functional>

class QElapsedTimer;

namespace zorvane::link {

// The waits of both programs. The thread sleeps in its event loop and handles what arrives
// meanwhile (sockets, timers, painting), so a window stays drawn and the gateway keeps serving
// while they wait; nothing spins. (A plain request to the gateway handles no events: its reply
// is what comes next, see presence.h; the device dialogs' request handles them, to show its
// progress and take Cancel.)
//
//   waitUntil     until a condition holds, or a time limit is up
//   pauseMs       a given time, for a pace the other side needs (the serial device's bytes)
//   pacedPauseMs  a given time that only paces what the user watches (the device dialogs'
//                 stages); tests speed these up, and only these
//   pacedPauseSinceMs  what is left of such a time that began earlier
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

// A pause of `ms` milliseconds divided by the pace speed-up, user input handled (the dialogs'
// cancel button works while they pace).
void pacedPauseMs(quint32 ms);

// What is left of a paced pause of `ms` milliseconds that began when `since` was started:
// nothing once that time has passed (pending events still get one pass). A stage on screen is
// held for a short moment only when it ended sooner.
void pacedPauseSinceMs(const QElapsedTimer& since, quint32 ms);

// Divides every paced pause: tests set 100 to make a second last 10 ms; the program keeps 1
// and paces exactly as asked. 0 counts as 1.
void setPaceSpeedUp(quint32 divisor);

// One pass over the pending events, without sleeping.
void processPendingEvents();

} // namespace zorvane::link
