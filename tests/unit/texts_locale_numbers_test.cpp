// Numbers as the user reads and types them, in the conventions of the program's languages.

#include "app/core/texts/locale_numbers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace zorvane;

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kRussian(QLocale::Russian, QLocale::Russia);
const QLocale kFrench(QLocale::French, QLocale::France);

// Each test sets the default locale, as the window does for its language, and leaves the
// one it found.
class LocaleNumbers : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(kept_); }

private:
    QLocale kept_;
};

TEST_F(LocaleNumbers, ShownDecimalsFollowTheLocale) {
    struct Case {
        QLocale locale;
        double value;
        int decimals;
        const char* shown;
    };
    for (const Case& c : {
             Case{kGerman, 819.0 / 1024, 1, "0,8"},
             Case{kEnglish, 819.0 / 1024, 1, "0.8"},
             Case{kFrench, 819.0 / 1024, 1, "0,8"},
             Case{kGerman, 64, 1, "64"},            // no trailing zeros
             Case{kEnglish, 1023.0 / 1024, 1, "1"}, // rounded up to a whole
             Case{kRussian, 0.01, 2, "0,01"},
             Case{kEnglish, 12345.25, 2, "12345.25"}, // no group separator
             Case{kGerman, 12345.25, 2, "12345,25"},
         }) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(localeDecimal(c.value, c.decimals), QString::fromUtf8(c.shown))
            << c.locale.name().toStdString() << " " << c.value;
    }
}

TEST_F(LocaleNumbers, StoredDecimalsShownWithTheLocalesSeparatorAndTheirOwnDigits) {
    struct Case {
        QLocale locale;
        const char* stored;
        const char* shown;
    };
    for (const Case& c : {
             Case{kGerman, "727.5", "727,5"},
             Case{kRussian, "727.5", "727,5"},
             Case{kEnglish, "727.5", "727.5"},
             Case{kEnglish, "303,5", "303.5"}, // a catalogue may write a comma
             Case{kGerman, "727.50", "727,50"},
             Case{kGerman, "10000", "10000"},
             Case{kEnglish, "0.000001", "0.000001"},
             Case{kGerman, "abc", "abc"}, // no number: as it is
             Case{kGerman, "1.2.3", "1.2.3"},
         }) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(localeDecimalText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown))
            << c.locale.name().toStdString() << " " << c.stored;
    }
}

TEST_F(LocaleNumbers, TypedDecimalsTakeAPointOrACommaInEveryLanguage) {
    struct Case {
        const char* typed;
        const char* stored; // null: refused
    };
    const Case cases[] = {
        {"727.5", "727.5"},
        {"727,5", "727.5"},
        {"880", "880"},
        {"0.5", "0.5"},
        {"007", "007"}, // kept as typed
        {"20000.25", "20000.25"},
        {"1,5", "1.5"}, // never 15, whatever the locale groups with
        {"", nullptr},
        {"0", nullptr},
        {"0.0", nullptr},
        {"0,0", nullptr},
        {"-5", nullptr},
        {"+5", nullptr},
        {"1e3", nullptr},
        {" 5", nullptr},
        {"5 ", nullptr},
        {".5", nullptr},
        {"5.", nullptr},
        {",5", nullptr},
        {"1.2.3", nullptr},
        {"1,000.5", nullptr}, // a group separator is refused, not dropped
        {"1.000,5", nullptr},
        {"1 000", nullptr},
        {"abc", nullptr},
        {"5 Hz", nullptr},
        {"٥", nullptr}, // a digit, but not one we write
    };
    for (const QLocale& locale : {kGerman, kEnglish, kRussian, kFrench}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            const std::optional<QString> stored = typedPositiveDecimal(QString::fromUtf8(c.typed));
            if (c.stored)
                EXPECT_EQ(stored, QString::fromUtf8(c.stored))
                    << locale.name().toStdString() << " " << c.typed;
            else
                EXPECT_FALSE(stored.has_value()) << locale.name().toStdString() << " " << c.typed;
        }
    }
}

} // namespace
