#pragma once

#include <QString>

namespace zorvane {

inline const QString kDatabaseFileName = QStringLiteral("system.dll");

// Copies the shipped database into the workspace unless a copy is already there; an existing
// copy is never replaced. Returns false when there is no copy afterwards.
bool ensureDatabaseCopy(const QString& shippedFile, const QString& workspaceFile);

} // namespace zorvane
