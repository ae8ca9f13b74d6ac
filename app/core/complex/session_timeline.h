#pragma once

#include "app/core/complex/complex_timing.h"

#include <vector>

namespace zorvane {

// How a session runs in time: every complex, program and frequency step with its start and
// its running time after the divisor, in seconds from the start of the session. The sums are
// the list's own times (complexSeconds): a program's steps share its divided time exactly, and
// pauses run undivided after their program.
struct SessionTimeline {
    struct Step {
        QString value;  // as the catalogue writes it
        double hertz;   // NaN when the value is no number
        qint64 start;   // seconds from the start of the session
        qint64 seconds; // after the divisor
    };
    struct Program {
        QString id;
        QString name;
        qint64 start;
        qint64 seconds; // the program's time divided by the divisor
        qint64 pause;   // seconds of pause after it
        bool known;     // false for a program the catalogue does not have: it counts 0 s
        std::vector<Step> steps;
    };
    struct Complex {
        QString name;
        qint32 divisor; // 1 for a divisor that is not a positive whole number
        qint64 start;
        qint64 seconds;
        std::vector<Program> programs;
    };

    std::vector<Complex> complexes;
    qint64 seconds = 0;
    // The lowest and highest positive frequency of all steps; both 0 when there is none.
    double lowestHertz = 0;
    double highestHertz = 0;

    // The complexes one after the other. Throws ComplexError where complexSeconds would (a
    // pause that is no number, fewer pauses than programs, a step duration that is no number).
    static SessionTimeline of(const Catalogue& cat, const std::vector<ComplexRow>& rows);

    // Where the step running at `second` is: indices into complexes, programs and steps; the
    // step is -1 in a pause, and all are -1 outside the session.
    struct Position {
        int complex = -1;
        int program = -1;
        int step = -1;
    };
    Position at(qint64 second) const;
    const Step* stepAt(qint64 second) const;
};

// The texts of the session view and sheet, in the current language or else in English.
enum class SessionText {
    Title,          // the view's caption
    ButtonTip,      // what the button beside the list opens
    WholeList,      // the choice of every complex at once
    PrintOrPdf,     // the button that prints or saves the sheet
    SaveAsPdf,      // its two ways
    Print,          //
    Hertz,          // the unit of frequencies
    Total,          // "%1": a duration
    Duration,       // "%1": a duration
    Start,          // "%1": a duration from the start
    Date,           // "%1": a date
    Divisor,        // "%1": the complex's time divisor
    StartColumn,    // heading of the programs' start times
    FileNotWritten, // "%1": a file name
    NotInCatalogue, // beside a program the catalogue does not have
    PrintFailed,    //
};
QString sessionText(SessionText text);

// What hovering a step tells: its frequency, its running time and when it starts.
QString stepDescription(const Catalogue& cat, const SessionTimeline::Step& step);

} // namespace zorvane
