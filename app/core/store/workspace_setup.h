#pragma once

#include <QString>

namespace zorvane {

inline const QString kDatabaseFileName = QStringLiteral("system.dll");

// Copies the shipped database into the workspace unless a copy is already there; an existing
// copy is never replaced. Returns false when there is no copy afterwards, with the system's
// reason in *error when given.
bool ensureDatabaseCopy(const QString& shippedFile, const QString& workspaceFile,
                        QString* error = nullptr);

// Why a folder that could not be created is not there, in the system's words: the first folder
// on its way that is missing (and may not be made) or that cannot be written, or the entry
// that is in the way. `parentsMayBeCreated` as for the workspace: whether a missing parent is
// made too or is itself the reason.
QString whyFolderNotCreated(const QString& folder, bool parentsMayBeCreated);

} // namespace zorvane
