#pragma once

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

namespace zorvane {

// The language of everything the catalogue does not word: the program's own texts (its Qt
// translations), Qt's own texts (standard buttons, file dialogs) and the convention of numbers,
// dates and sizes. The catalogue's current language chooses it, so the whole window speaks one
// language.
class UiLanguage {
public:
    UiLanguage();
    ~UiLanguage();
    UiLanguage(const UiLanguage&) = delete;
    UiLanguage& operator=(const UiLanguage&) = delete;

    // The locale of a catalogue language id ("1" Russian, "2" English, "3" German, "5" French);
    // English (United States) for any other.
    static QLocale localeOf(const QString& languageId);

    // Makes the language of `languageId` the application's: the default QLocale, the program's
    // translation and Qt's. A language without a translation speaks English (the source texts).
    void use(const QString& languageId);

    // Whether the program has a translation of its own for the locale (English needs none).
    static bool hasTranslation(const QLocale& locale);

    // Where Qt's translations are looked for: the folder Qt was built to read them from.
    static QString qtFolder();

    // Installs the program's own translation for `locale` alone, for what is said before there
    // is a window (the command line); it is removed again when the translator goes. Null when
    // the program has none for the locale: English, the source texts, is spoken then.
    static std::unique_ptr<QTranslator> installOwnTranslation(const QLocale& locale);

private:
    std::unique_ptr<QTranslator> own_;
    std::unique_ptr<QTranslator> qt_;
    QString languageId_;
    bool used_ = false;
};

} // namespace zorvane
