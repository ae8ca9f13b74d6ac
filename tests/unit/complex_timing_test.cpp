// Running times of programs, composition rows and complexes, and their text.

#include "app/core/complex/complex_timing.h"

#include <gtest/gtest.h>

using namespace zorvane;

namespace {

Catalogue catalogue() {
    Catalogue cat;
    cat.languageId = QStringLiteral("1");
    TextTable& ru = cat.texts[QStringLiteral("1")];
    ru.append(QStringLiteral("8924"), QStringLiteral("ч"));
    ru.append(QStringLiteral("8895"), QStringLiteral("мин"));
    ru.append(QStringLiteral("8894"), QStringLiteral("сек"));
    TextTable& en = cat.texts[QStringLiteral("2")];
    en.append(QStringLiteral("8924"), QStringLiteral("h"));
    en.append(QStringLiteral("8895"), QStringLiteral("min"));
    en.append(QStringLiteral("8894"), QStringLiteral("sec"));
    const auto program = [&](const char* id, std::initializer_list<qint32> durations) {
        std::vector<NewStep> steps;
        for (const qint32 d : durations)
            steps.push_back({QStringLiteral("10"), d});
        cat.steps.setProgram(QLatin1String(id), steps);
    };
    program("101", {60, 200, 100});
    program("10001", {60, 200, 100});
    program("102", {180});
    program("10002", {180});
    program("103", {0});
    program("10003", {0});
    program("104", {});
    program("10004", {});
    // The last catalogue id and the first user id, one short step each.
    program("9999", {60});
    program("10000", {60});
    program("181", {181});
    program("185", {185});
    cat.steps.setProgram(QStringLiteral("106"), {{QStringLiteral("10"), 0, false}}); // "1.5"
    cat.programNames.set(QStringLiteral("107"), QStringLiteral("5007")); // no steps at all
    return cat;
}

TEST(ComplexTiming, ProgramDurations) {
    const Catalogue cat = catalogue();
    const std::pair<const char*, qint64> cases[] = {
        {"101", 560},   // catalogue steps count at least 180 s
        {"10001", 360}, // user steps as they are
        {"102", 180},   {"10002", 180}, {"103", 180}, {"10003", 0},
        {"104", 0},     {"10004", 0},   {"107", 0},   {"9997", 0}, // unknown: nothing
        {"9999", 180}, // the floor holds up to the last catalogue id
        {"10000", 60}, // and not from the first user id on
    };
    for (const auto& [id, seconds] : cases)
        EXPECT_EQ(programSeconds(cat, QLatin1String(id)), seconds) << id;
    EXPECT_THROW(programSeconds(cat, QStringLiteral("106")), ComplexError);
}

TEST(ComplexTiming, RowDurations) {
    const Catalogue cat = catalogue();
    EXPECT_EQ(rowSeconds(cat, QStringLiteral("101"), 5, 1), 860);
    EXPECT_EQ(rowSeconds(cat, QStringLiteral("101"), 5, 3), 486);
    EXPECT_EQ(rowSeconds(cat, QStringLiteral("101"), 0, 0), 560);
    EXPECT_EQ(rowSeconds(cat, QStringLiteral("9997"), 2, 1), 120);
}

TEST(ComplexTiming, ComplexDurations) {
    const Catalogue cat = catalogue();
    struct Case {
        const char* divisor;
        const char* ids;
        const char* pauses;
        qint64 seconds;
    };
    const Case cases[] = {
        {"2", "181;185", "1;0", 242}, // divided per program, never the pauses
        {"1", "181;185", "1;0", 426},
        {"3", "101", "4", 186 + 240},
        {"0", "181", "0", 181}, // a divisor that is no positive whole number counts 1
        {"-2", "181", "0", 181},
        {"x", "181", "0", 181},
        {"", "181", "0", 181},
        {"1", "9997;181", "3;0", 180 + 181},
        {"1", "", "", 0},
        {"1", ";181;", ";1;", 241}, // empty pieces are dropped
        {"1", "181", "1;2", 241},
    };
    for (const Case& c : cases) {
        const ComplexRow row{
            {}, {}, {}, QLatin1String(c.divisor), QLatin1String(c.ids), QLatin1String(c.pauses)};
        EXPECT_EQ(complexSeconds(cat, row), c.seconds) << c.divisor << " " << c.ids;
        EXPECT_EQ(readableComplexSeconds(cat, row), c.seconds) << c.divisor << " " << c.ids;
    }
    // Numbers that are not numbers: the time throws, or, asked first, is not there.
    const std::pair<const char*, const char*> unreadable[] = {
        {"181;185", "1"},   // fewer pauses than programs
        {"181", "1.5"},     // a pause that is no whole number
        {"106", "0"},       // a step whose duration is no whole number
        {"181;106", "0;0"}, // the same after a program that reads
    };
    for (const auto& [ids, pauses] : unreadable) {
        const ComplexRow row{
            {}, {}, {}, QStringLiteral("1"), QLatin1String(ids), QLatin1String(pauses)};
        EXPECT_THROW(complexSeconds(cat, row), ComplexError) << ids;
        EXPECT_EQ(readableComplexSeconds(cat, row), std::nullopt) << ids;
    }
}

TEST(ComplexTiming, TimeAsText) {
    Catalogue cat = catalogue();
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 мин. "},         {45, "0 мин. 45 сек."},
        {60, "1 мин. "},        {125, "2 мин. 5 сек."},
        {3600, "1 ч. "},        {3605, "1 ч. 5 сек."},
        {3660, "1 ч. 1 мин. "}, {3725, "1 ч. 2 мин. 5 сек."},
        {7260, "2 ч. 1 мин. "}, {90061, "25 ч. 1 мин. 1 сек."},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(durationText(cat, seconds), QString::fromUtf8(text)) << seconds;
    // The units are looked up on every call, in the current language, or shown as their ids.
    cat.languageId = QStringLiteral("2");
    EXPECT_EQ(durationText(cat, 3725), QStringLiteral("1 h. 2 min. 5 sec."));
    cat.languageId = QStringLiteral("7");
    EXPECT_EQ(durationText(cat, 3725), QStringLiteral("1 8924. 2 8895. 5 8894."));
}

TEST(ComplexTiming, ProblemsNameTheComplex) {
    Catalogue cat = catalogue();
    const ComplexRow good{
        QStringLiteral("A"),  {}, {}, QStringLiteral("2"), QStringLiteral("181;107"),
        QStringLiteral("0;0")};
    EXPECT_TRUE(complexProblems(cat, good, 1).isEmpty());
    const ComplexRow bad{
        QStringLiteral("B %2"), {}, {}, QStringLiteral("0"), QStringLiteral("181;9997;9998"),
        QStringLiteral("0;0;0")};
    // A "%2" in the name stays as it is.
    EXPECT_EQ(
        complexProblems(cat, bad, 4),
        (QStringList{"Complex \"B %2\": the time divisor \"0\" is not a positive whole number; it "
                     "counts as 1 and the complex will not be written to the device.",
                     "Complex \"B %2\", row 4: program 9997 is not in the catalogue; it counts 0 "
                     "seconds and will not be written to the device.",
                     "Complex \"B %2\", row 4: program 9998 is not in the catalogue; it counts 0 "
                     "seconds and will not be written to the device."}));
}

TEST(ComplexTiming, WholeNumbers) {
    const std::pair<const char*, bool> cases[] = {
        {"0", true},
        {"-7", true},
        {"+7", true},
        {"2147483647", true},
        {"-2147483648", true},
        {"", false},
        {"-", false},
        {" 1", false},
        {"1 ", false},
        {"1.0", false},
        {"0x1", false},
        {"2147483648", false},
        {"99999999999999999999", false},
    };
    for (const auto& [text, ok] : cases) {
        qint32 value = 0;
        EXPECT_EQ(parseWholeNumber(QStringView(QString::fromLatin1(text)), &value), ok) << text;
    }
    EXPECT_EQ(toInteger(u"-2147483648"), -2147483647 - 1);
    EXPECT_THROW(toInteger(u"x"), ComplexError);
}

} // namespace
