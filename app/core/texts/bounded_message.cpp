/*
 * Builds one user message of bounded size from a summary and any number of problems. The text
 * holds the summary, up to ten problems each cut to 300 characters plus an ellipsis, and a line
 * counting the rest; the full list goes into the details only when something was shortened or
 * dropped.
 */
#include "app/core/texts/bounded_message.h"

#include <QCoreApplication>

namespace zorvane {

namespace {

constexpr qsizetype kShownProblems = 10;
// A name read from a file can be any length; the box must stay on the screen.
constexpr qsizetype kShownLineLength = 300;

QString shortened(const QString& line) {
    if (line.size() <= kShownLineLength)
        return line;
    return line.left(kShownLineLength) + QChar(0x2026);
}

} // namespace

UserMessage boundedMessage(const QString& summary, const QStringList& problems) {
    UserMessage out;
    QStringList lines{summary};
    // Starts true when there are more than ten problems; a shortened line also sets it, since it
    // then differs from its source (a 350-character problem, for example).
    bool cut = problems.size() > kShownProblems;
    for (qsizetype i = 0; i < problems.size() && i < kShownProblems; ++i) {
        lines << shortened(problems[i]);
        cut = cut || lines.last() != problems[i];
    }
    if (problems.size() > kShownProblems)
        lines << QCoreApplication::translate("BoundedMessage",
                                             "… and %1 more; the details list them all.")
                     .arg(problems.size() - kShownProblems);
    if (cut)
        out.details = problems.join(QLatin1Char('\n'));
    out.text = lines.join(QLatin1Char('\n'));
    return out;
}

} // namespace zorvane
