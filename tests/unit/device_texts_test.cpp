// The texts a complex is written to the device as, and reading fields back from a device text.

#include "app/core/device/device_texts.h"

#include <gtest/gtest.h>

using namespace zorvane;

namespace {

// {B} block mark, {E} field end in memory, {F} field end in files.
QString expand(const char* pattern) {
    // The placeholders are replaced one after another, so a pattern without any comes back as it
    // is, and expand("") gives the empty string that several expected fields rely on.
    return QString::fromUtf8(pattern)
        .replace(QStringLiteral("{B}"), QString(kBlockMark))
        .replace(QStringLiteral("{E}"), QString(kFieldEnd))
        .replace(QStringLiteral("{F}"), QString(kReadFieldEnd));
}

// The field order matters: list is built from cat, so cat must be declared first or the list would
// receive an unconstructed catalogue.
struct Fixture {
    Catalogue cat;
    ComplexList list{cat};

    Fixture() {
        cat.languageId = QStringLiteral("1");
        cat.texts[QStringLiteral("1")].append(QStringLiteral("5105"), QStringLiteral("Л1"));
        cat.texts[QStringLiteral("2")].append(QStringLiteral("5105"), QStringLiteral("L1"));
        cat.texts[QStringLiteral("3")].append(QStringLiteral("5105"), QStringLiteral("D1"));
        // The three "5105;1" programs take their label from the texts above, in the catalogue's
        // current language. The ";4" programs are written under their own names, and
        // StepsAndPauses shows they keep durations below 180 s.
        program("105", "5105;1", {{"727.5", 120}, {"880", 120}, {"1550", 300}});
        program("10001", "L2;4", {{"20", 60}});
        program("110", "5105;1", {{"100", 180}, {"200", 180}, {"300", 300}});
        program("111", "5105;1", {{"5", 60}});
        program("10002", "Mine;4", {{"5", 60}});
        program("10003", "Short;4", {{"7", 2}});
    }
    void program(const char* id, const char* name,
                 std::initializer_list<std::pair<const char*, qint32>> steps) {
        cat.programNames.set(QLatin1String(id), QString::fromUtf8(name));
        std::vector<NewStep> s;
        for (const auto& [value, duration] : steps)
            s.push_back({QString::fromUtf8(value), duration});
        cat.steps.setProgram(QLatin1String(id), s);
    }
    // Appends a row named Morning with the given count, an empty third field, the divisor, the
    // program ids and the pauses, and returns its index.
    int add(const char* ids, const char* pauses, const char* divisor, const char* count = "2") {
        list.append({QStringLiteral("Morning"), QLatin1String(count), QString(),
                     QLatin1String(divisor), QLatin1String(ids), QLatin1String(pauses)});
        return list.rowCount() - 1;
    }
    // A fresh DeviceTexts is built on each call, so a language change made after the fixture was
    // set up is still picked up.
    QString freq(int row) const {
        return DeviceTexts(cat).stepsText(list.row(row).name, list, row);
    }
    QString complex(int row) const {
        return DeviceTexts(cat).complexText(list.row(row).name, list, row);
    }
};

// Divisor 1: 727.5's 120 s is raised to 180. 880 shares that 180 and is written bare, and 1550
// keeps 300. The pause of 5 becomes 0/300, and 20 keeps its 60 s.
TEST(DeviceTexts, WorkedExample) {
    Fixture f;
    f.cat.languageId = QStringLiteral("2");
    const int one = f.add("105;10001", "5;0", "1");
    EXPECT_EQ(f.freq(one), expand("{B}Morning{E}T727.5/180;880;1550/300;0/300;T20/60{E}"));
    EXPECT_EQ(f.complex(one), expand("{B}Morning{E}2{E}1{E}{B}L1{E}105;5{E}"
                                     "T727.5/180;880;1550/300;0/300;{E}{B}L2{E}10001;0{E}"
                                     "T20/60;{E}"));
    // Divisor 2 halves the step durations (180→90, 300→150, 60→30) but leaves the pause at 0/300.
    const int two = f.add("105;10001", "5;0", "2");
    EXPECT_EQ(f.freq(two), expand("{B}Morning{E}T727.5/90;880;1550/150;0/300;T20/30{E}"));
    EXPECT_EQ(f.complex(two), expand("{B}Morning{E}2{E}2{E}{B}L1{E}105;5{E}"
                                     "T727.5/90;880;1550/150;0/300;{E}{B}L2{E}10001;0{E}"
                                     "T20/30;{E}"));
}

TEST(DeviceTexts, StepsAndPauses) {
    struct Case {
        const char* ids;
        const char* pauses;
        const char* divisor;
        const char* freq;
    };
    const Case cases[] = {
        {"", "", "1", "{B}Morning{E}"},                            // no programs
        {"110", "0", "1", "{B}Morning{E}T100/180;200;300/300{E}"}, // 180 s written once
        {"111", "0", "1", "{B}Morning{E}T5/180{E}"},               // catalogue floor of 180 s
        {"10002", "0", "1", "{B}Morning{E}T5/60{E}"},              // user steps keep 60 s
        {"111", "0", "3", "{B}Morning{E}T5/60{E}"},                // floor before the division
        {"10003", "0", "3", "{B}Morning{E}T7/60{E}"},              // 2 s div 3 is 0: 180 div 3
        {"10003", "0", "200", "{B}Morning{E}T7/180{E}"},           // still 0: 180 as it is
        {"10002", "5", "3", "{B}Morning{E}T5/20;0/300{E}"},        // pauses are never divided
        {"10002;111", "0;5", "1", "{B}Morning{E}T5/60;T5/180;0/300{E}"},
    };
    // Each case gets a new fixture, so rows from earlier cases never build up in the list.
    for (const Case& c : cases) {
        Fixture f;
        const int row = f.add(c.ids, c.pauses, c.divisor);
        EXPECT_EQ(f.freq(row), expand(c.freq)) << c.ids << " / " << c.divisor;
    }
    Fixture f;
    // With a count of 0 and no programs, the complex text still carries the name, count and
    // divisor fields.
    const int empty = f.add("", "", "4", "0");
    EXPECT_EQ(f.complex(empty), expand("{B}Morning{E}0{E}4{E}"));
}

// Language 3 has its own text D1, yet L1 is expected for it, the same label as language 2.
TEST(DeviceTexts, LabelsByLanguage) {
    const std::pair<const char*, const char*> cases[] = {{"1", "Л1"}, {"2", "L1"}, {"3", "L1"}};
    for (const auto& [language, label] : cases) {
        Fixture f;
        f.cat.languageId = QLatin1String(language);
        const int row = f.add("111;10002", "0;0", "1");
        EXPECT_EQ(f.complex(row), expand("{B}Morning{E}2{E}1{E}{B}") + QString::fromUtf8(label) +
                                      expand("{E}111;0{E}T5/180;{E}{B}Mine{E}10002;0{E}T5/60;{E}"))
            << language;
    }
}

// A zero divisor and a non-numeric one are both refused by both texts.
TEST(DeviceTexts, RefusesWhatItCannotWrite) {
    const char* const divisors[] = {"0", "x"};
    for (const char* divisor : divisors) {
        Fixture f;
        const int row = f.add("111", "0", divisor);
        EXPECT_THROW(f.freq(row), ComplexError) << divisor;
        EXPECT_THROW(f.complex(row), ComplexError) << divisor;
    }
    Fixture f;
    // Two programs but only one pause: each program needs a pause of its own.
    EXPECT_THROW(f.freq(f.add("111;110", "0", "1")), ComplexError); // a pause is missing
    EXPECT_THROW(f.freq(f.add("111", "x", "1")), ComplexError);     // pause not a number
    EXPECT_THROW(f.complex(f.add("9999", "0", "1")), ComplexError); // unknown program
}

// Positions count from 1, and the block mark stays part of field 1. Position 0, a negative
// position and one past the last field all give an empty string.
TEST(DeviceTexts, FieldsReadBack) {
    const QString text = expand("{B}Morning{F}2{F}1{F}");
    const std::pair<int, const char*> cases[] = {{1, "{B}Morning"}, {2, "2"}, {3, "1"},
                                                 {4, ""},           {0, ""},  {-1, ""}};
    for (const auto& [pos, field] : cases)
        EXPECT_EQ(deviceField(text, pos), expand(field)) << pos;
    // Two marks in a row make field 2 empty, while the count still goes on, so field 3 is "b".
    EXPECT_EQ(deviceField(expand("a{F}{F}b{F}"), 2), QString());
    EXPECT_EQ(deviceField(expand("a{F}{F}b{F}"), 3), QStringLiteral("b"));
    // Text after the last mark does not count as a field.
    EXPECT_EQ(deviceField(expand("a{F}tail"), 2), QString()); // no closing mark: no field
}

} // namespace
