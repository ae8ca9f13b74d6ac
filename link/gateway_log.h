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

} // namespace zorvane::link
