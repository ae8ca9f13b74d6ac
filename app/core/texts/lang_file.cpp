#include "app/core/texts/lang_file.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace zorvane {

QString readLangFile(const QString& workspace) {
    QFile file(workspace + kLangFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

void writeLangFile(const QString& workspace, const QString& languageId) {
    QSaveFile file(workspace + kLangFileName);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write((languageId + QStringLiteral("\r\n")).toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace zorvane
