#pragma once

#include "link/workspace_files.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvane::link {

// The per-user workspace folder shared by Zorvane and Gateway, ending with "/".
// It is the value of the environment variable `temp` followed by "zorvane5/"; where `temp`
// is unset or empty, the user's data folder ($XDG_DATA_HOME, else ~/.local/share) stands in.
QString workspaceFolder();

// Whether a missing workspace may be created with its parents: yes where the user's data folder
// stands in for `temp`; a folder named by `temp` must exist.
bool workspaceParentsMayBeCreated();

enum class WorkspaceStatus {
    Ready,        // a real folder of this user, and only this user may enter it
    NotCreated,   // missing and could not be created
    OtherOwner,   // belongs to another user: neither program uses it
    Link,         // a link, not a folder: whoever made it decides where it leads
    OpenToOthers, // a folder above it can be changed by other users, who could replace it
};

// Makes the workspace folder ready: created user-only (0700) when missing, with its parents
// when `createParents`; an existing one of this user is closed to others (on the open folder,
// never through a link). It is opened once, without following a link, and then reached through
// its descriptor (link/workspace_files.h). `detail` receives, for Link, where the link leads,
// and for OpenToOthers, the folder others can change.
WorkspaceStatus prepareWorkspaceFolder(const QString& folder, bool createParents,
                                       QString* detail = nullptr);

// The user's message for a workspace that is a link or can be replaced by others.
QString workspaceRefusedText(WorkspaceStatus status, const QString& folder, const QString& detail);

// Every name either program uses in the workspace.
QStringList workspaceEntryNames();

// Sets aside each of those entries that is a link or belongs to another user (an older version
// left the folder open to everyone); what was set aside.
QList<RefusedEntry> setAsideUnsafeEntries(const QString& workspace);

// The user's message on entries set aside; empty when there are none.
QString refusedEntriesText(const QString& workspace, const QList<RefusedEntry>& entries);

// The exchange file between the two programs.
QString exchangeFilePath(const QString& workspace);

} // namespace zorvane::link
