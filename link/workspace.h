#pragma once

#include <QString>

namespace zorvane::link {

// The per-user workspace folder shared by Zorvane and Gateway, ending with "/".
// It is the value of the environment variable `temp` followed by "zorvane5/"; where `temp`
// is unset or empty, the user's data folder ($XDG_DATA_HOME, else ~/.local/share) stands in.
QString workspaceFolder();

// Whether a missing workspace may be created with its parents: yes where the user's data folder
// stands in for `temp`; a folder named by `temp` must exist.
bool workspaceParentsMayBeCreated();

enum class WorkspaceStatus {
    Ready,      // exists, belongs to this user, and only this user may enter it
    NotCreated, // missing and could not be created
    OtherOwner, // belongs to another user: neither program uses it
};

// Makes the workspace folder ready: created user-only (0700) when missing, with its parents
// when `createParents`; an existing one of this user is closed to others.
WorkspaceStatus prepareWorkspaceFolder(const QString& folder, bool createParents);

// The exchange file between the two programs.
QString exchangeFilePath(const QString& workspace);

} // namespace zorvane::link
