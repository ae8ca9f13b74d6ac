#include "link/workspace.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorvane::link {

namespace {
QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString workspaceFolder() {
    QString base = qEnvironmentVariable("temp");
    if (base.isEmpty()) {
        base = qEnvironmentVariable("XDG_DATA_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return withSlash(base) + QStringLiteral("zorvane5/");
}

bool workspaceParentsMayBeCreated() {
    return qEnvironmentVariable("temp").isEmpty();
}

WorkspaceStatus prepareWorkspaceFolder(const QString& folder, bool createParents) {
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (createParents) {
            const QString parent = path.section(QLatin1Char('/'), 0, -2);
            if (!parent.isEmpty() && !QDir().mkpath(parent))
                return WorkspaceStatus::NotCreated;
        }
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return WorkspaceStatus::NotCreated;
        if (::stat(native.constData(), &info) != 0)
            return WorkspaceStatus::NotCreated;
    }
    if (!S_ISDIR(info.st_mode))
        return WorkspaceStatus::NotCreated;
    if (info.st_uid != ::getuid())
        return WorkspaceStatus::OtherOwner;
    // A workspace of an older version may still be open to others.
    if ((info.st_mode & 0077) != 0)
        ::chmod(native.constData(), 0700);
    return WorkspaceStatus::Ready;
}

QString exchangeFilePath(const QString& workspace) {
    return workspace + QStringLiteral("stream.ini");
}

} // namespace zorvane::link
