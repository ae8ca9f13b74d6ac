/*
 * Keeps at most one of Qt's own translations installed on the application: use removes the
 * translator it installed before and loads "qt_<code>" from Qt's translations folder, and the
 * destructor removes whatever is still installed.
 */
#include "app/core/texts/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zorvane {

QtTexts::QtTexts() = default;

QtTexts::~QtTexts() {
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

QString QtTexts::folder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTexts::use(const QString& language) {
    // A repeated language changes nothing; because language_ is set before loading, a language
    // that failed once keeps returning false without retrying.
    if (language == language_)
        return translator_ != nullptr;
    language_ = language;
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    // "qt_<code>" gathers qtbase and the other modules' files that Debian ships for the code.
    if (language.isEmpty() || !translator->load(QStringLiteral("qt_") + language, folder()) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator_ = std::move(translator);
    return true;
}

} // namespace zorvane
