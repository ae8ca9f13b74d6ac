// Reading a search text as a frequency, the tolerance around it, and the search that finds
// programs by a step's frequency and by name at once.

#include "app/core/catalogue/frequency_index.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zorvane;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Library 1: "Шуман 7.83" (steps 7.83 and 727.5), "Альфа" (10, 1000); library 2: "Тон 728"
// (728), "Пусто" (no steps), "Шум" (values that are no frequencies and 731.2); the user library:
// "Мой 10" (1005, 995).
Catalogue catalogue() {
    Catalogue cat;
    cat.languageId = QStringLiteral("1");
    TextTable& ru = cat.texts[QStringLiteral("1")];
    const std::pair<const char*, const char*> texts[] = {
        {"501", "Сердце"},   {"502", "Сон"},    {"5001", "Шуман 7.83"}, {"5002", "Альфа"},
        {"5003", "Тон 728"}, {"5004", "Пусто"}, {"5005", "Шум"},        {"8889", "Личные"},
    };
    for (const auto& [id, text] : texts)
        ru.append(QLatin1String(id), u(text));
    const auto program = [&](const char* library, const char* category, const char* id,
                             const char* name, bool user = false) {
        ProgramRecord record;
        record.user = user;
        (user ? record.name : record.nameId) = u(name);
        cat.programs[QLatin1String(library)][QLatin1String(category)].append(QLatin1String(id),
                                                                             record);
    };
    program("1", "501", "101", "5001");
    program("1", "501", "102", "5002");
    program("2", "502", "201", "5003");
    program("2", "502", "202", "5004");
    program("2", "501", "203", "5005");
    program("4", "8889", "10000", "Мой 10", true);
    const auto steps = [&](const char* id, std::initializer_list<const char16_t*> values) {
        std::vector<NewStep> s;
        for (const char16_t* value : values)
            s.push_back({QString::fromUtf16(value), 180});
        cat.steps.setProgram(QLatin1String(id), s);
    };
    steps("101", {u"7.83", u"727.5"});
    steps("102", {u"10", u"1000"});
    steps("201", {u"728"});
    steps("203", {u"abc", u"", u"731.2"});
    steps("10000", {u"1005", u"995"});
    return cat;
}

struct Found {
    QString caption;
    QString step; // the matching step's value, empty for a match by name
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
    *os << f.caption.toStdString() << " [" << f.step.toStdString() << "]";
}

// What the tree would show for this search text: by name from three characters, by frequency
// when the text is a number.
std::vector<Found> search(const Catalogue& cat, const QString& text) {
    const ProgramIndex index(cat);
    const FrequencyIndex frequencies(index, cat);
    const std::optional<double> hertz = frequencyQuery(text);
    const std::vector<ProgramIndex::StepMatch> byStep =
        hertz ? frequencies.find(*hertz) : std::vector<ProgramIndex::StepMatch>{};
    std::vector<Found> out;
    for (const ProgramIndex::Match& match :
         index.search(text.size() >= 3 ? QStringView(text) : QStringView(), byStep)) {
        for (size_t i = 0; i < match.programs.size(); ++i) {
            const ProgramIndex::Program* program = match.programs[i];
            const qint32 step = match.steps.empty() ? -1 : match.steps[i];
            out.push_back({program->caption,
                           step < 0 ? QString() : cat.steps.find(program->id)->value(step)});
        }
    }
    return out;
}

TEST(FrequencySearch, ReadsNumbersAsPeopleWriteThem) {
    const std::pair<const char*, double> numbers[] = {
        {"727.5", 727.5},  {"728", 728},           {"7,83", 7.83}, {"0", 0},
        {" 728 ", 728},    {"728 Hz", 728},        {"728hz", 728}, {"7,83 HZ", 7.83},
        {"7.83 Гц", 7.83}, {"10000.25", 10000.25},
    };
    for (const auto& [text, value] : numbers) {
        SCOPED_TRACE(text);
        const std::optional<double> read = frequencyQuery(u(text));
        ASSERT_TRUE(read.has_value());
        EXPECT_DOUBLE_EQ(*read, value);
    }
    for (const char* text : {"", "Hz", ".5", "5.", "1.2.3", "-5", "+5", "1e3", "7 83", "728 Hz x",
                             "Hz 728", "0x10", "abc", "７２８"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(frequencyQuery(u(text)).has_value());
    }
}

TEST(FrequencySearch, ToleranceIsHalfAPercentAndAtLeastAHundredthOfAHertz) {
    // One user program per step value, named after it.
    Catalogue cat;
    const char16_t* values[] = {u"1005",  u"1005.01", u"995",   u"994.99", u"1.01",
                                u"1.011", u"0.99",    u"0.989", u"0"};
    int id = 10000;
    for (const char16_t* value : values) {
        ProgramRecord record;
        record.user = true;
        record.name = QString::fromUtf16(value);
        const QString programId = QString::number(id++);
        cat.programs[kUserLibrary][kUserCategory].append(programId, record);
        cat.steps.setProgram(programId, {{QString::fromUtf16(value), 180}});
    }
    const ProgramIndex index(cat);
    const FrequencyIndex frequencies(index, cat);
    const auto found = [&](double hertz) {
        QStringList names;
        for (const ProgramIndex::StepMatch& m : frequencies.find(hertz))
            names << QString::fromUtf16(values[m.ordinal]);
        return names.join(QLatin1Char(' '));
    };
    const std::pair<double, const char*> cases[] = {
        {1000, "1005 995"},
        {1005.01, "1005 1005.01"},
        {994.98, "995 994.99"},
        {1, "1.01 0.99"},
        {0.98, "0.99 0.989"},
        {0.97, ""},
        {1.021, "1.011"},
        {0.005, "0"},
        {20000, ""},
    };
    for (const auto& [hertz, expected] : cases)
        EXPECT_EQ(found(hertz), QLatin1String(expected)) << hertz;
    EXPECT_NEAR(frequencyTolerance(1000), 5.0, 1e-9);
    EXPECT_NEAR(frequencyTolerance(0.5), 0.01, 1e-9);
}

TEST(FrequencySearch, FindsProgramsByStepAndByNameInCatalogueOrder) {
    const Catalogue cat = catalogue();
    struct Case {
        const char* text;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        // 723.86 to 731.14: each program with its closest step; 731.2 is just outside.
        {"727.5", {{u("Шуман 7.83"), u("727.5")}, {u("Тон 728"), u("728")}}},
        // 724.36 to 731.64: "Шум" too, its values that are no frequencies passed over.
        {"728 Hz",
         {{u("Шуман 7.83"), u("727.5")}, {u("Тон 728"), u("728")}, {u("Шум"), u("731.2")}}},
        // A number matches both ways, each program once: "Тон 728" by its step and its name.
        {"728", {{u("Шуман 7.83"), u("727.5")}, {u("Тон 728"), u("728")}, {u("Шум"), u("731.2")}}},
        {"7.83", {{u("Шуман 7.83"), u("7.83")}}},
        {"7,83", {{u("Шуман 7.83"), u("7.83")}}},
        // A name with digits is found by them even where no step is near.
        {"Тон 72", {{u("Тон 728"), QString()}}},
        // Short numbers search by frequency only; names need three characters.
        {"10", {{u("Альфа"), u("10")}}},
        {"1000", {{u("Альфа"), u("1000")}, {u("Мой 10"), u("1005")}}},
        // Found by name only: no step value.
        {"Мой 1", {{u("Мой 10"), QString()}}},
        {"шум", {{u("Шуман 7.83"), QString()}, {u("Шум"), QString()}}},
        {"5000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(search(cat, u(c.text)), c.expected);
    }
}

TEST(FrequencySearch, IndexHoldsEveryReadableStepOfEveryProgramShown) {
    Catalogue cat = catalogue();
    // A program shown twice is indexed twice; steps of a program the tree does not show are not.
    ProgramRecord again;
    again.nameId = QStringLiteral("5003");
    cat.programs[QStringLiteral("2")][QStringLiteral("502")].append(QStringLiteral("201"), again);
    cat.steps.setProgram(QStringLiteral("999"), {{QStringLiteral("728"), 180}});
    const ProgramIndex index(cat);
    const FrequencyIndex frequencies(index, cat);
    EXPECT_EQ(frequencies.size(), 2 + 2 + 1 + 1 + 1 + 2);
    const std::vector<ProgramIndex::StepMatch> found = frequencies.find(728);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1].ordinal, 2);
    EXPECT_EQ(found[2].ordinal, 4);
}

} // namespace
