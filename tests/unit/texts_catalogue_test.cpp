// Text lookup by text identifier, and the file that remembers the chosen language.

#include "app/core/texts/bounded_message.h"
#include "app/core/texts/lang_file.h"
#include "app/core/texts/text_catalogue.h"

#include "support/catalogue_service.h"

#include <gtest/gtest.h>

namespace {

using namespace zorvane;

// Language "1" holds the duplicate identifier "327", "07" with a leading zero and "abc", which is
// no number. Language "2" holds only "326", and language "1" is current.
Catalogue twoLanguages() {
    Catalogue cat;
    TextTable russian;
    russian.append(QStringLiteral("326"), QString::fromUtf8("Выбор программ"));
    russian.append(QStringLiteral("327"), QString::fromUtf8("Поиск"));
    russian.append(QStringLiteral("327"), QStringLiteral("second of a duplicate"));
    russian.append(QStringLiteral("8889"), QString::fromUtf8("Мои программы"));
    russian.append(QStringLiteral("07"), QStringLiteral("written with a zero"));
    russian.append(QStringLiteral("abc"), QStringLiteral("not a number"));
    cat.texts.append(QStringLiteral("1"), russian);
    TextTable english;
    english.append(QStringLiteral("326"), QStringLiteral("Program library"));
    cat.texts.append(QStringLiteral("2"), english);
    cat.languageId = QStringLiteral("1");
    return cat;
}

TEST(uiText, AnswersTheTextOrTheValueItself) {
    const Catalogue cat = twoLanguages();
    struct Case {
        const char* what;
        QString index;
        QString expected;
    };
    // Identifiers match only as exact text, so "0326", " 326" and "7" find nothing even though
    // they read as the number of a stored one. A value that matches nothing comes back unchanged,
    // the empty value included.
    const Case cases[] = {
        // Also what a user program named "326" shows.
        {"an identifier", QStringLiteral("326"), QString::fromUtf8("Выбор программ")},
        {"the first of duplicate identifiers", QStringLiteral("327"), QString::fromUtf8("Поиск")},
        {"an identifier without a text", QStringLiteral("999"), QStringLiteral("999")},
        {"a leading zero makes another identifier", QStringLiteral("0326"), QStringLiteral("0326")},
        {"surrounding space makes another identifier", QStringLiteral(" 326"),
         QStringLiteral(" 326")},
        {"a user program's own name", QString::fromUtf8("Мой комплекс"),
         QString::fromUtf8("Мой комплекс")},
        {"the empty value", QString(), QString()},
        {"an identifier written with a leading zero", QStringLiteral("07"),
         QStringLiteral("written with a zero")},
        {"is not the number it stands for", QStringLiteral("7"), QStringLiteral("7")},
        {"an identifier that is not a number", QStringLiteral("abc"),
         QStringLiteral("not a number")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(uiText(cat, c.index), c.expected);
    }
}

TEST(uiText, AMissingLanguageShowsEveryIdentifier) {
    Catalogue cat = twoLanguages();
    // No table has id "3", so every lookup falls back to the identifier itself, just as it does
    // for a catalogue with no texts at all.
    cat.languageId = QStringLiteral("3");
    EXPECT_EQ(uiText(cat, QStringLiteral("326")), QStringLiteral("326"));
    EXPECT_EQ(uiText(Catalogue{}, QStringLiteral("8889")), QStringLiteral("8889"));
}

TEST(uiText, TheTwoArgumentFormIgnoresTheCurrentLanguage) {
    const Catalogue cat = twoLanguages();
    EXPECT_EQ(uiText(cat, QStringLiteral("2"), QStringLiteral("326")),
              QStringLiteral("Program library"));
    // Language "2" has no "8889", so the identifier comes back rather than the text of the current
    // language "1". An absent language "5" behaves the same way.
    EXPECT_EQ(uiText(cat, QStringLiteral("2"), QStringLiteral("8889")), QStringLiteral("8889"));
    EXPECT_EQ(uiText(cat, QStringLiteral("5"), QStringLiteral("326")), QStringLiteral("326"));
    EXPECT_EQ(uiText(cat, QStringLiteral("326")), QString::fromUtf8("Выбор программ"))
        << "the current language still answers";
}

TEST(LangFile, HoldsOneLineWithCrLfAndIsReadTrimmed) {
    const test::TempDir dir;
    // With no lang.ini in the workspace, the read gives an empty string.
    EXPECT_EQ(readLangFile(dir.workspace()), QString()) << "no file";

    writeLangFile(dir.workspace(), QStringLiteral("2"));
    // The file holds the id followed by CRLF and nothing else.
    EXPECT_EQ(test::readFile(dir.path() / "lang.ini"), "2\r\n");
    EXPECT_EQ(readLangFile(dir.workspace()), QStringLiteral("2"));

    writeLangFile(dir.workspace(), QStringLiteral("13"));
    EXPECT_EQ(test::readFile(dir.path() / "lang.ini"), "13\r\n") << "replaced whole";

    // Spaces, tabs and extra blank lines around the id are dropped on reading, so this content
    // reads as "3".
    test::writeFile(dir.path() / "lang.ini", " \t3 \r\n\r\n");
    EXPECT_EQ(readLangFile(dir.workspace()), QStringLiteral("3"));
}

TEST(LangFile, AnUnwritableFileThrows) {
    const test::TempDir dir;
    // The folder "absent" does not exist under the workspace, so the file cannot be created and
    // the write throws std::runtime_error.
    EXPECT_THROW(writeLangFile(dir.workspace() + QStringLiteral("absent/"), QStringLiteral("2")),
                 std::runtime_error);
}

TEST(boundedMessage, ShowsTenProblemsAndKeepsEveryOneInTheDetails) {
    Catalogue cat; // no texts: the English wording
    const auto problems = [](int n) {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << QStringLiteral("problem %1").arg(i);
        return out;
    };

    // Ten problems fit: the text is the summary followed by each problem on its own line, and the
    // details stay empty.
    const UserMessage few = boundedMessage(QStringLiteral("Summary."), problems(10));
    EXPECT_EQ(few.text, QStringLiteral("Summary.\n") + problems(10).join('\n'));
    EXPECT_EQ(few.details, QString()) << "nothing left out";

    // With 11 problems the first ten are shown and one extra line counts the rest, while the
    // details carry all 11.
    const UserMessage many = boundedMessage(QStringLiteral("Summary."), problems(11));
    EXPECT_EQ(many.text, QStringLiteral("Summary.\n") + problems(10).join('\n') +
                             QStringLiteral("\n… and 1 more; the details list them all."));
    EXPECT_EQ(many.details, problems(11).join('\n'));

    // A name from a file can be any length; the line shown is cut, the details keep it.
    const QString longLine = QString(1000, QLatin1Char('x'));
    // A 1000-character problem is shown as its first 300 characters plus an ellipsis, and the
    // details keep the whole line.
    const UserMessage wide = boundedMessage(QStringLiteral("Summary."), {longLine});
    EXPECT_EQ(wide.text, QStringLiteral("Summary.\n") + QString(300, QLatin1Char('x')) + u'…');
    EXPECT_EQ(wide.details, longLine);
}

} // namespace
