/*
 * Reads and writes the language id kept in the workspace's lang.ini: a read gives the trimmed
 * UTF-8 content, or empty when the file does not open; a write replaces the file and throws on
 * failure.
 */
#include "app/core/texts/lang_file.h"

#include "link/workspace_files.h"

#include <QFile>

#include <stdexcept>

namespace zorvane {

QString readLangFile(const QString& workspace) {
    QFile file;
    if (!link::openForReading(file, workspace + kLangFileName))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

void writeLangFile(const QString& workspace, const QString& languageId) {
    QString error;
    if (!link::replaceFile(workspace + kLangFileName,
                           (languageId + QStringLiteral("\r\n")).toUtf8(), &error))
        throw std::runtime_error(error.toStdString());
}

} // namespace zorvane
