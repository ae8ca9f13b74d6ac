// The language of the program's own texts, Qt's texts and numbers follows the catalogue's
// language id, and every language the shipped catalogue offers has the program's translation.

#include "app/core/texts/ui_language.h"
#include "support/shipped_texts.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

using zorvane::UiLanguage;

class UiLanguageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyShippedLanguageHasItsTranslation() {
        const QJsonObject languages = test_support::shippedCatalogueFile("languages.json");
        QVERIFY(languages.size() >= 4);
        for (const QString& id : languages.keys()) {
            const QLocale locale = UiLanguage::localeOf(id);
            if (locale.language() == QLocale::English)
                QVERIFY2(id == QLatin1String("2"), qPrintable(id)); // no other falls back
            else
                QVERIFY2(UiLanguage::hasTranslation(locale), qPrintable(locale.name()));
        }
    }

    void theLanguageSetsTextsAndNumbers() {
        const struct {
            const char* id;
            const char* locale;
            const char* text; // a text of the program's own, as the language words it
            const char* number;
        } cases[] = {
            {"1", "ru_RU", "Открыть список", "1\u00A0234,5"},
            {"2", "en_US", "Open a list", "1,234.5"},
            {"3", "de_DE", "Liste öffnen", "1.234,5"},
            {"5", "fr_FR", "Ouvrir une liste", "1\u202F234,5"},
            // A language the program does not know speaks English.
            {"9", "en_US", "Open a list", "1,234.5"},
        };
        UiLanguage language;
        for (const auto& c : cases) {
            language.use(QLatin1String(c.id));
            QCOMPARE(QLocale().name(), QLatin1String(c.locale));
            QCOMPARE(QCoreApplication::translate("zorvane::MainWindow", "Open a list"),
                     QString::fromUtf8(c.text));
            QCOMPARE(QLocale().toString(1234.5, 'f', 1), QString::fromUtf8(c.number));
        }
    }

    void qtsOwnTextsFollow() {
        UiLanguage language;
        language.use(QStringLiteral("3"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
        language.use(QStringLiteral("2"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

QTEST_GUILESS_MAIN(UiLanguageTest)
#include "ui_language_test.moc"
