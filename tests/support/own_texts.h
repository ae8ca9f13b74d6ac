#pragma once

// The program's own texts (those not in the catalogue) as a window in a catalogue language shows
// them, read from the translation sources in resources/translations: never through the program's
// own loading, so that a translation the window failed to load (and shows in English) does not
// match.

#include <QFile>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

namespace test_support {

// The translations of one .ts file, by context and source text.
inline QHash<QString, QString> ownTranslations(const QString& code) {
    QHash<QString, QString> out;
    QFile file(
        QStringLiteral(ZORVANE_SOURCE_DIR "/resources/translations/zorvane_%1.ts").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            out.insert(context + QLatin1Char('\n') + source, xml.readElementText());
    }
    return out;
}

// `source` of `context` (the class's name with its namespace, e.g. "zorvane::MainWindow") in a
// catalogue language: "1" Russian, "2" English (the source itself), "3" German, "5" French.
inline QString ownText(const QString& language, const char* context, const char* source) {
    const QString english = QString::fromUtf8(source);
    if (language == QLatin1String("2"))
        return english;
    static const QHash<QString, QString> codes{{QStringLiteral("1"), QStringLiteral("ru")},
                                               {QStringLiteral("3"), QStringLiteral("de")},
                                               {QStringLiteral("5"), QStringLiteral("fr")}};
    static QHash<QString, QHash<QString, QString>> files;
    const QString code = codes.value(language);
    if (!files.contains(code))
        files.insert(code, ownTranslations(code));
    const QString text = files[code].value(QLatin1String(context) + QLatin1Char('\n') + english);
    return text.isEmpty() ? QStringLiteral("<no translation %1/%2>").arg(language, english) : text;
}

// Russian, the language of a first start.
inline QString ownRu(const char* context, const char* source) {
    return ownText(QStringLiteral("1"), context, source);
}

} // namespace test_support
