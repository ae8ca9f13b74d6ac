// The steps of all programs in one store: grouping steps that come mixed, ids as numbers and as
// text, adding to a table already built, and giving one program new steps. And the compact list
// of a category's programs, which keeps identifiers as numbers where it can.

#include "app/core/catalogue/catalogue.h"
#include "app/core/catalogue/step_table.h"

#include <gtest/gtest.h>

using namespace zorvane;

namespace {

// "value/duration" for each step, "?" after a duration that is not a whole number.
QStringList stepsOf(const StepTable& table, QStringView id) {
    const std::optional<Steps> steps = table.find(id);
    if (!steps)
        return {QStringLiteral("none")};
    QStringList out;
    for (qsizetype i = 0; i < steps->size(); ++i)
        out << steps->value(i) + QLatin1Char('/') + QString::number(steps->duration(i)) +
                   (steps->durationOk(i) ? "" : "?");
    return out;
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

} // namespace

TEST(StepTable, MixedStepsAreGroupedByProgramInTheOrderTheyCame) {
    StepTable::Builder builder;
    builder.add(7, "1.5", 60, true);
    builder.add(u"abc", "2", 120, true);
    builder.add(u"7", "3", 0, false); // the same program as the number 7
    builder.add(u"07", "4", QByteArrayView("1.5"));
    builder.add(-3, "Гц", 30, true);
    builder.add(u"abc", "", QByteArrayView("90"));
    const StepTable table = builder.finish();

    EXPECT_EQ(table.programIds(), list({"7", "abc", "07", "-3"}));
    EXPECT_EQ(table.stepCount(), 6);
    EXPECT_EQ(stepsOf(table, u"7"), list({"1.5/60", "3/0?"}));
    EXPECT_EQ(stepsOf(table, u"abc"), list({"2/120", "/90"}));
    EXPECT_EQ(stepsOf(table, u"07"), list({"4/0?"}));
    EXPECT_EQ(stepsOf(table, u"-3"), list({"Гц/30"}));
    for (const char16_t* unknown : {u"8", u"+7", u"7 ", u"", u"-0", u"ABC"})
        EXPECT_FALSE(table.contains(unknown)) << QString::fromUtf16(unknown).toStdString();
}

TEST(StepTable, ABuilderFromATableAddsAfterWhatItHas) {
    StepTable::Builder catalogue;
    catalogue.add(101, "10", 180, true);
    catalogue.add(102, "20", 0, false);
    StepTable::Builder withUser(catalogue.finish());
    withUser.add(10000, "30", 300, true);
    withUser.add(101, "40", 60, true); // a user step of a catalogue program goes after its own
    const StepTable table = withUser.finish();

    EXPECT_EQ(table.programIds(), list({"101", "102", "10000"}));
    EXPECT_EQ(stepsOf(table, u"101"), list({"10/180", "40/60"}));
    EXPECT_EQ(stepsOf(table, u"102"), list({"20/0?"}));
    EXPECT_EQ(stepsOf(table, u"10000"), list({"30/300"}));
}

TEST(StepTable, NewStepsOfOneProgramLeaveTheOthersAsTheyWere) {
    StepTable table;
    table.setProgram(QStringLiteral("1"), {{QStringLiteral("1"), 10}, {QStringLiteral("2"), 20}});
    table.setProgram(QStringLiteral("x"), {{QStringLiteral("3"), 30, false}});
    table.setProgram(QStringLiteral("1"), {{QStringLiteral("5"), 50}});
    table.setProgram(QStringLiteral("empty"), {});

    EXPECT_EQ(stepsOf(table, u"1"), list({"5/50"}));
    EXPECT_EQ(stepsOf(table, u"x"), list({"3/30?"}));
    EXPECT_TRUE(table.contains(u"empty"));
    EXPECT_TRUE(table.find(u"empty")->empty());
    EXPECT_EQ(table.programIds(), list({"1", "x", "empty"}));
}

TEST(ProgramList, GivesBackEveryRecordAsItWasAdded) {
    const auto record = [](const char* nameId, const char* extraId, bool user = false,
                           const char* name = "", const char* description = "") {
        ProgramRecord r;
        r.nameId = QString::fromUtf8(nameId);
        r.extraId = QString::fromUtf8(extraId);
        r.user = user;
        r.name = QString::fromUtf8(name);
        r.description = QString::fromUtf8(description);
        return r;
    };
    // Ids that are numbers, and texts that only look like them; an id given twice stays twice.
    const std::vector<std::pair<QString, ProgramRecord>> added{
        {QStringLiteral("12"), record("301", "9")},
        {QStringLiteral("012"), record("0301", "-0")},
        {QStringLiteral("-12"), record("", "+9")},
        {QStringLiteral("12"), record("123456789012345678", "1234567890123456789")},
        {QStringLiteral("10000"), record("", "", true, "Мой; свет", "вечер")},
        {QStringLiteral("a b"), record("x", " 1")},
    };
    ProgramList list;
    for (const auto& [id, r] : added)
        list.append(id, r);
    list.squeeze();
    ASSERT_EQ(list.size(), qsizetype(added.size()));
    size_t i = 0;
    for (const auto& [id, r] : list) {
        const auto& [wantId, want] = added[i++];
        EXPECT_EQ(id, wantId);
        EXPECT_EQ(r.nameId, want.nameId) << i;
        EXPECT_EQ(r.extraId, want.extraId) << i;
        EXPECT_EQ(r.user, want.user) << i;
        EXPECT_EQ(r.name, want.name) << i;
        EXPECT_EQ(r.shortName, want.shortName) << i;
        EXPECT_EQ(r.description, want.description) << i;
    }
    EXPECT_EQ(i, added.size());
}
