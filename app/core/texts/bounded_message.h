#pragma once

#include <QString>
#include <QStringList>

namespace zorvane {

// A message for the user, with an optional longer text shown in a scrollable area below it.
struct UserMessage {
    UserMessage(QString text = {}, QString details = {})
        : text(std::move(text)), details(std::move(details)) {}
    QString text;
    QString details;
};

// One message of bounded size for any number of problems: the summary line, the first ten
// problems (each cut short when very long), and when there are more, a line that counts the
// rest. Whenever something was left out, the full list goes into the details.
UserMessage boundedMessage(const QString& summary, const QStringList& problems);

} // namespace zorvane
