#pragma once

#include "app/core/complex/session_timeline.h"

#include <QDate>

class QPagedPaintDevice;

namespace zorvane {

// The printed session sheet, one page per complex: its name, the date, its time divisor and
// total, the timeline picture, and its programs with their start, time and pause and each
// step's frequency and time. A complex whose programs do not fit on its page goes on over the
// next. Works on a printer and on a PDF writer alike; false when the device cannot be painted
// on (a file that cannot be written, a printer that refuses).
bool writeSessionSheet(QPagedPaintDevice& device, const Catalogue& cat,
                       const std::vector<ComplexRow>& rows, const QDate& date);

} // namespace zorvane
