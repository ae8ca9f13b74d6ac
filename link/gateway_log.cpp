/*
 * Appends dated lines to the workspace's gateway.log and reads back its tail. The log is rotated
 * by renaming it to ".1" once it passes kGatewayLogLimit. All three readers go through
 * recentLines, which looks only at the file's last 8192 bytes, newest line first, with the date
 * removed. A start or load marker further back than that is therefore not seen.
 */
#include "link/gateway_log.h"

#include "link/workspace_files.h"

#include <QDateTime>
#include <QFile>

namespace zorvane::link {

namespace {
// "yyyy-MM-dd hh:mm:ss " before every line.
constexpr qsizetype kDateLength = 20;
// After the seek, the first line may begin partway through; it is kept as it is, and its first 20
// bytes are cut as if they were a date.
constexpr qint64 kTailBytes = 8192;
const QString kProblemMark = QStringLiteral("problem: ");

// The log's last lines without their dates, the last first.
QStringList recentLines(const QString& workspace) {
    QFile file;
    if (!openForReading(file, gatewayLogPath(workspace)))
        return {};
    if (file.size() > kTailBytes)
        file.seek(file.size() - kTailBytes);
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStringList out;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QByteArray line = it->trimmed();
        if (!line.isEmpty())
            out << QString::fromUtf8(line.size() > kDateLength ? line.mid(kDateLength) : line);
    }
    return out;
}
} // namespace

QString gatewayLogPath(const QString& workspace) {
    return workspace + QStringLiteral("gateway.log");
}

void appendGatewayLog(const QString& workspace, const QString& line, bool problem) {
    const QString path = gatewayLogPath(workspace);
    QFile file;
    if (!openForAppending(file, path))
        return;
    // The size is checked before writing, so the file can pass the limit by one line. Reopening
    // after the rename starts a new file.
    if (file.size() > kGatewayLogLimit) {
        file.close();
        renameEntry(path, path + QStringLiteral(".1"));
        if (!openForAppending(file, path))
            return;
    }
    QString text = problem ? kProblemMark + line : line;
    // Newlines become spaces so that one entry stays one line, because recentLines splits at '\n'.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")).toUtf8() +
        text.toUtf8() + '\n');
}

QString lastGatewayLogLine(const QString& workspace) {
    const QStringList lines = recentLines(workspace);
    return lines.isEmpty() ? QString() : lines.first();
}

QString lastGatewayProblem(const QString& workspace) {
    for (const QString& line : recentLines(workspace)) {
        if (line.startsWith(kGatewayStartedLine))
            break; // what came before belongs to an earlier gateway
        if (line.startsWith(kProblemMark))
            return line.mid(kProblemMark.size());
    }
    return {};
}

bool loadLeftUnfinished(const QString& workspace) {
    for (const QString& line : recentLines(workspace)) {
        // Walking back from the newest line, the first marker met decides the answer. An end line
        // or a start line means the last load ended, or a new gateway came after it. The cleared
        // line means the device was cleared and nothing followed; for example, "...cleared"
        // followed by "...ended with 1" gives false.
        if (line.startsWith(kLoadEndedLine) || line.startsWith(kGatewayStartedLine))
            return false;
        if (line.startsWith(kLoadClearedLine))
            return true;
    }
    return false;
}

} // namespace zorvane::link
