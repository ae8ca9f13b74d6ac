#pragma once

#include <QString>

namespace zorvane::link {

// The gateway's diagnostics, "gateway.log" in the workspace: one dated line each, the file
// moved to "gateway.log.1" once it passes kGatewayLogLimit so that it never grows without
// bound. The main program adds its own line when it cannot start the gateway, and shows the
// last line when it cannot reach it.
inline constexpr qint64 kGatewayLogLimit = 256 * 1024;

QString gatewayLogPath(const QString& workspace);

// Appends one line; a log that cannot be written is passed over. A problem (what keeps the
// gateway from serving) is marked, so that the main program can tell the user.
void appendGatewayLog(const QString& workspace, const QString& line, bool problem = false);

// The last line written, without its date; empty when there is none.
QString lastGatewayLogLine(const QString& workspace);

// The last problem logged since a gateway last started, without its date and mark; empty when
// there is none.
QString lastGatewayProblem(const QString& workspace);

// The line a gateway writes when it starts.
inline const QString kGatewayStartedLine = QStringLiteral("started");
// The lines a load writes once it has cleared the device, and when it ends.
inline const QString kLoadClearedLine = QStringLiteral("FileToDevice: the device was cleared");
inline const QString kLoadEndedLine = QStringLiteral("FileToDevice: ended with ");

// True when the last load the log tells of cleared the device and never ended: the gateway
// went away in the middle, and the device may hold only part of what it was given.
bool loadLeftUnfinished(const QString& workspace);

} // namespace zorvane::link
