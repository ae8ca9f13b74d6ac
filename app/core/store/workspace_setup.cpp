#include "app/core/store/workspace_setup.h"

#include <QFile>
#include <QFileInfo>

namespace zorvane {

bool ensureDatabaseCopy(const QString& shippedFile, const QString& workspaceFile) {
    if (QFileInfo::exists(workspaceFile))
        return true;
    // QFile::copy never overwrites; the copy is made writable since the shipped file may not be.
    if (!QFile::copy(shippedFile, workspaceFile))
        return false;
    QFile(workspaceFile)
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

} // namespace zorvane
