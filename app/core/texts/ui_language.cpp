/*
 * Switches the program's interface language. use maps a language id to a locale, makes it the
 * default QLocale, and installs the program's own translation from the resources and Qt's
 * translation for that locale, after removing the pair installed before. Both translators are
 * owned here and removed from the application on replacement or destruction.
 */
#include "app/core/texts/ui_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zorvane {

namespace {

// Where the build puts the program's compiled translations, "zorvane_<locale>.qm".
const QString kOwnFolder = QStringLiteral(":/i18n");

// Loads `name` for `locale` from `folder` and installs it; nothing when there is none.
std::unique_ptr<QTranslator> install(const QLocale& locale, const QString& name,
                                     const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    // A translator that fails to load or install is discarded, so the member stays null and
    // neither use nor the destructor tries to remove it.
    if (!translator->load(locale, name, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

} // namespace

UiLanguage::UiLanguage() = default;

UiLanguage::~UiLanguage() {
    for (const auto& translator : {own_.get(), qt_.get()})
        if (translator)
            QCoreApplication::removeTranslator(translator);
}

QLocale UiLanguage::localeOf(const QString& languageId) {
    struct Entry {
        const char16_t* id;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    // Any id not listed, the empty id included, falls back to English (United States) below.
    static constexpr Entry table[] = {
        {u"1", QLocale::Russian, QLocale::Russia},
        {u"2", QLocale::English, QLocale::UnitedStates},
        {u"3", QLocale::German, QLocale::Germany},
        {u"5", QLocale::French, QLocale::France},
    };
    for (const Entry& entry : table)
        if (languageId == QStringView(entry.id))
            return QLocale(entry.language, entry.territory);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Loads into a throwaway translator only to test whether the program's own file exists for the
// locale; nothing is installed.
bool UiLanguage::hasTranslation(const QLocale& locale) {
    QTranslator translator;
    return translator.load(locale, QStringLiteral("zorvane"), QStringLiteral("_"), kOwnFolder);
}

std::unique_ptr<QTranslator> UiLanguage::installOwnTranslation(const QLocale& locale) {
    return install(locale, QStringLiteral("zorvane"), kOwnFolder);
}

QString UiLanguage::qtFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void UiLanguage::use(const QString& languageId) {
    // used_ lets the first call act even when its id equals the empty default of languageId_.
    if (used_ && languageId == languageId_)
        return;
    used_ = true;
    languageId_ = languageId;
    for (auto* translator : {&own_, &qt_})
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    const QLocale locale = localeOf(languageId);
    // Set before the translators, so that numbers shown through the default QLocale follow the
    // same language as the texts.
    QLocale::setDefault(locale);
    own_ = installOwnTranslation(locale);
    // "qt_<code>" gathers qtbase and the other modules' files that Debian ships for the code.
    qt_ = install(locale, QStringLiteral("qt"), qtFolder());
}

} // namespace zorvane
