#include "link/workspace.h"

#include <QDir>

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

QString exchangeFilePath(const QString& workspace) {
    return workspace + QStringLiteral("stream.ini");
}

} // namespace zorvane::link
