#include "app/core/store/workspace_setup.h"

#include "link/workspace_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorvane {

bool ensureDatabaseCopy(const QString& shippedFile, const QString& workspaceFile, QString* error) {
    // Never over a copy; made writable for the user, since the shipped file may not be. What
    // stands at the name is never followed: a link there counts as a copy, and SQLite then
    // refuses to open it.
    return link::copyIntoFolder(shippedFile, workspaceFile, 0644, error);
}

QString whyFolderNotCreated(const QString& folder, bool parentsMayBeCreated) {
    const auto systemReason = [](int error) {
        return QString::fromLocal8Bit(std::strerror(error));
    };
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // Each folder on the way, from the root down: the first that is not a folder, or the first
    // missing one, says why.
    QString sofar;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString parent = sofar.isEmpty() ? QStringLiteral("/") : sofar;
        sofar += QLatin1Char('/') + parts[i];
        struct stat info {};
        if (::stat(QFile::encodeName(sofar).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return QCoreApplication::translate("Workspace", "%1 is not a folder (%2)")
                    .arg(QDir::toNativeSeparators(sofar), systemReason(ENOTDIR));
            continue;
        }
        const int missing = errno;
        if (missing != ENOENT)
            return systemReason(missing);
        const bool last = i + 1 == parts.size();
        if (!last && !parentsMayBeCreated)
            return QCoreApplication::translate("Workspace", "the folder %1 does not exist (%2)")
                .arg(QDir::toNativeSeparators(sofar), systemReason(ENOENT));
        if (::access(QFile::encodeName(parent).constData(), W_OK | X_OK) != 0)
            return QCoreApplication::translate("Workspace", "%1 cannot be written (%2)")
                .arg(QDir::toNativeSeparators(parent), systemReason(errno));
        break;
    }
    return QCoreApplication::translate("Workspace", "the system gave no reason");
}

} // namespace zorvane
