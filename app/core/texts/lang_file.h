#pragma once

#include <QString>

namespace zorvane {

inline const QString kLangFileName = QStringLiteral("lang.ini");

// The language id remembered in "lang.ini", trimmed; empty when there is no file.
QString readLangFile(const QString& workspace);

// Replaces "lang.ini" with the language id and CR LF. Throws with the system's reason.
void writeLangFile(const QString& workspace, const QString& languageId);

} // namespace zorvane
