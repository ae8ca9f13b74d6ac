#pragma once

#include <QtGlobal>

namespace zorvane {

// The waits of the device dialogs: at least `milliseconds`, processing pending events all the
// while (at least once, also for 0), blocked in the event loop rather than spinning.
void waitProcessingEvents(quint32 milliseconds);

// The clock behind waitProcessingEvents. Tests speed it up (a divisor of 100 makes a second last 10
// ms); the program keeps 1 and waits exactly as asked.
void setWaitSpeedUp(quint32 divisor);
quint32 waitSpeedUp();

} // namespace zorvane
