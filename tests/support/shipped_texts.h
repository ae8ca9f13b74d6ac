#pragma once

// Texts as the shipped catalogue words them, read from its source JSON. Tests expect what the
// window shows from here, never from the program's own lookup: a text the window failed to find
// (shown as its bare identifier) must not match.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace test_support {

inline QJsonObject shippedCatalogueFile(const char* name) {
    QFile file(QStringLiteral(ZORVANE_SOURCE_DIR "/catalogue/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The text of an identifier in a language ("1" Russian, "2" English, "3" German). One that the
// shipped catalogue lacks comes back as a marker no window ever shows.
inline QString shippedText(const QString& language, const QString& id) {
    static const QJsonObject texts = shippedCatalogueFile("libraries.json");
    const QJsonValue text = texts.value(language).toObject().value(id);
    return text.isString() ? text.toString()
                           : QStringLiteral("<no shipped text %1/%2>").arg(language, id);
}

inline QString shippedText(const char* language, const char* id) {
    return shippedText(QLatin1String(language), QLatin1String(id));
}

// Russian, the language of a first start.
inline QString ru(const char* id) {
    return shippedText("1", id);
}

} // namespace test_support
