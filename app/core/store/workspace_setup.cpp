#include "app/core/store/workspace_setup.h"

#include "link/workspace_files.h"

namespace zorvane {

bool ensureDatabaseCopy(const QString& shippedFile, const QString& workspaceFile) {
    // Never over a copy; made writable for the user, since the shipped file may not be. What
    // stands at the name is never followed: a link there counts as a copy, and SQLite then
    // refuses to open it.
    return link::copyIntoFolder(shippedFile, workspaceFile, 0644);
}

} // namespace zorvane
