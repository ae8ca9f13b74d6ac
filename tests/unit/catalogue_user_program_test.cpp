// What the add-frequency dialog accepts, and the save of a user program into the database and
// the catalogue.

#include "app/core/catalogue/user_program.h"
#include "app/core/store/database.h"
#include "app/core/store/schema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace zorvane;

// Checks durationSeconds, which turns the dialog's typed text into seconds only when it is a whole
// positive count that fits a 32-bit int after any minutes-to-seconds product, and saveUserProgram,
// which writes one row to my_groups and one row per step to my_frequences and then files the
// program under kUserLibrary and kUserCategory in the catalogue. The fixture gives each test a
// fresh database file in a temporary directory and a catalogue already holding library "1". That
// pre-filled library is why the user library shows up second. keepUserPrograms is checked for
// handing saved user programs over to a catalogue loaded later.
TEST(FrequencyInput, WholePositiveDurationsInSecondsOrMinutes) {
    struct Case {
        const char* typed;
        bool minutes;
        std::optional<QString> seconds;
    };
    // The bound is the 32-bit maximum 2147483647. 35791394 minutes times 60 gives 2147483640,
    // which fits, while 35791395 times 60 gives 2147483700, which does not. Seconds keep the typed
    // text ("05"), but minutes come back as the computed number ("300").
    const Case cases[] = {
        {"300", false, QStringLiteral("300")},
        {"05", false, QStringLiteral("05")}, // kept as typed
        {"5", true, QStringLiteral("300")},
        {"05", true, QStringLiteral("300")},
        {"2147483647", false, QStringLiteral("2147483647")},
        {"35791394", true, QStringLiteral("2147483640")},
        {"2147483648", false, std::nullopt},
        {"35791395", true, std::nullopt},
        {"0", false, std::nullopt},
        {"0", true, std::nullopt},
        {"-1", false, std::nullopt},
        {"1.5", false, std::nullopt},
        {"1,5", true, std::nullopt},
        {"x", false, std::nullopt},
        {" 5", true, std::nullopt},
    };
    for (const Case& c : cases) {
        // Labels any failure with the typed text and its unit, since one test runs every case.
        SCOPED_TRACE(std::string(c.typed) + (c.minutes ? " min" : " s"));
        EXPECT_EQ(durationSeconds(QLatin1String(c.typed), c.minutes), c.seconds);
    }
}

class SaveUserProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The database file lives inside dir_, so it goes away with the directory when the test
        // ends.
        db_ = Database(dir_.filePath(QStringLiteral("system.dll")));
        // Without these tables the saves and the queries below would fail.
        createMissingTables(db_);
        cat_.libraries.append(QStringLiteral("1"), Library{QStringLiteral("1"), {}});
        // A non-user library with category "501" and program "101" sits at index 0, so the user
        // library the save creates must land at index 1.
        cat_.programs[QStringLiteral("1")][QStringLiteral("501")].append(QStringLiteral("101"), {});
    }

    // Returns each result row as its columns joined by '|', for example "10000|4|Calm|C1|evening",
    // so whole rows compare as strings.
    QStringList rows(const QString& sql) {
        QStringList out;
        Statement st = db_.prepare(sql);
        while (st.step()) {
            QStringList columns;
            for (int c = 0; c < st.columnCount(); ++c)
                columns << st.text(c);
            out << columns.join(QLatin1Char('|'));
        }
        return out;
    }

    // Declared before db_, so it is constructed first and destroyed after db_.
    QTemporaryDir dir_;
    Database db_;
    Catalogue cat_;
};

TEST_F(SaveUserProgram, StoresBothTablesAndTheCatalogue) {
    const UserProgram calm{QStringLiteral("Calm"),
                           QStringLiteral("C1"),
                           QStringLiteral("evening"),
                           {{QStringLiteral("728"), QStringLiteral("300")},
                            {QStringLiteral("727.5"), QStringLiteral("180")}}};
    // With no stored user program the first id handed out is 10000.
    EXPECT_EQ(saveUserProgram(db_, cat_, calm), QStringLiteral("10000"));

    EXPECT_EQ(rows(QStringLiteral("select * from my_groups")),
              QStringList{QStringLiteral("10000|4|Calm|C1|evening")});
    // order_id numbers the steps from 1 in the order they were given.
    EXPECT_EQ(
        rows(QStringLiteral("select my_group_id, value, duration, order_id "
                            "from my_frequences order by id")),
        (QStringList{QStringLiteral("10000|728|300|1"), QStringLiteral("10000|727.5|180|2")}));

    // The user library is the last library, holding the user category with the program.
    ASSERT_EQ(cat_.programs.size(), 2);
    // Index 1 because library "1" from SetUp keeps index 0.
    EXPECT_EQ(cat_.programs.at(1).first, kUserLibrary);
    const ProgramList* own = cat_.programs.at(1).second.find(kUserCategory);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->size(), 1);
    const ProgramRecord record = own->at(0).second;
    EXPECT_TRUE(record.user);
    EXPECT_EQ(record.name, QStringLiteral("Calm"));
    EXPECT_EQ(record.shortName, QStringLiteral("C1"));
    EXPECT_EQ(record.description, QStringLiteral("evening"));
    const std::optional<Steps> steps = cat_.steps.find(QStringLiteral("10000"));
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 2);
    EXPECT_EQ(steps->value(1), QStringLiteral("727.5"));
    EXPECT_EQ(steps->duration(0), 300);
    EXPECT_EQ(*cat_.programNames.find(QStringLiteral("10000")), QStringLiteral("Calm"));
}

// The stored ids are 10000, 10007, 10001 and 10001. The largest is 10007, so two saves get 10008
// and 10009. The category keeps its four loaded entries, duplicate included, and grows to six.
TEST_F(SaveUserProgram, ANewIdIsTheLargestStoredOnePlusOne) {
    // A gap and an id taken twice, as an older version could leave the table.
    db_.exec(QStringLiteral("insert into my_groups values (10000, 4, 'A', '', ''), "
                            "(10007, 4, 'B', '', ''), (10001, 4, 'C', '', ''), "
                            "(10001, 4, 'D', '', '')"));
    ProgramList loaded;
    for (const char* id : {"10000", "10007", "10001", "10001"})
        loaded.append(QLatin1String(id), {});
    cat_.programs[kUserLibrary].append(kUserCategory, loaded);
    const UserProgram program{
        QStringLiteral("P"), {}, {}, {{QStringLiteral("1"), QStringLiteral("1")}}};
    for (const char* expected : {"10008", "10009"})
        EXPECT_EQ(saveUserProgram(db_, cat_, program), QLatin1String(expected));
    EXPECT_EQ(cat_.programs.find(kUserLibrary)->find(kUserCategory)->size(), 6);
    EXPECT_EQ(rows(QStringLiteral("select id from my_groups where name = 'P'")),
              (QStringList{QStringLiteral("10008"), QStringLiteral("10009")}));
}

// Ids below 10000 never lower the start, so one stored row with id 5 still yields 10000.
TEST_F(SaveUserProgram, IdsStartAt10000WhateverLowerIdsTheTableHolds) {
    db_.exec(QStringLiteral("insert into my_groups values (5, 4, 'Low', '', '')"));
    const UserProgram program{
        QStringLiteral("P"), {}, {}, {{QStringLiteral("1"), QStringLiteral("1")}}};
    EXPECT_EQ(saveUserProgram(db_, cat_, program), QStringLiteral("10000"));
}

// Dropping my_frequences makes the second save's step insert throw. No group row named Second may
// remain, and the catalogue must not gain id 10001 anywhere.
TEST_F(SaveUserProgram, AFailedInsertLeavesNothingBehind) {
    const UserProgram first{
        QStringLiteral("First"), {}, {}, {{QStringLiteral("1"), QStringLiteral("1")}}};
    saveUserProgram(db_, cat_, first);
    db_.exec(QStringLiteral("drop table my_frequences"));
    const UserProgram second{
        QStringLiteral("Second"), {}, {}, {{QStringLiteral("2"), QStringLiteral("2")}}};
    EXPECT_THROW(saveUserProgram(db_, cat_, second), DatabaseError);

    EXPECT_EQ(rows(QStringLiteral("select name from my_groups")),
              QStringList{QStringLiteral("First")});
    EXPECT_EQ(cat_.programs.find(kUserLibrary)->find(kUserCategory)->size(), 1);
    EXPECT_FALSE(cat_.steps.contains(QStringLiteral("10001")));
    EXPECT_FALSE(cat_.programNames.contains(QStringLiteral("10001")));
}

// The window hands its own programs to a catalogue that a refresh loaded from the tables while
// the user went on saving: it gains those it missed, steps included, and keeps what it read.
TEST_F(SaveUserProgram, ACatalogueLoadedAnewGainsTheProgramsSavedMeanwhile) {
    saveUserProgram(db_, cat_, {QStringLiteral("First"), {}, {}, {{"1", "60"}}});
    // This copy plays the catalogue a refresh read after the first save.
    Catalogue fresh = cat_; // read after the first save
    // A catalogue program only the fresh copy has; it must survive the hand-over.
    fresh.programs[QStringLiteral("1")][QStringLiteral("501")].append(QStringLiteral("102"), {});
    saveUserProgram(db_, cat_, {QStringLiteral("Second"), {}, {}, {{"2", "120"}, {"3", "30"}}});
    // Read while the third was being saved: its program row, but not yet its steps.
    saveUserProgram(db_, cat_, {QStringLiteral("Third"), {}, {}, {{"4", "10"}}});
    // The third program's record is put into the fresh copy without its steps, as if the refresh
    // caught its row but not its frequencies.
    ProgramRecord third = cat_.programs.find(kUserLibrary)->find(kUserCategory)->at(2).second;
    (*fresh.programs.find(kUserLibrary))[kUserCategory].append(QStringLiteral("10002"), third);

    // The fresh copy should gain 10001 whole and the missing steps of 10002, while keeping its own
    // 10000 and program "102".
    keepUserPrograms(fresh, cat_);

    ASSERT_EQ(fresh.programs.size(), 2);
    EXPECT_EQ(fresh.programs.at(0).second.find(QStringLiteral("501"))->size(), 2);
    EXPECT_EQ(fresh.programs.at(1).first, kUserLibrary);
    const ProgramList& own = *fresh.programs.at(1).second.find(kUserCategory);
    ASSERT_EQ(own.size(), 3);
    // Per expected user program: its id, name, step count and the value of its last step.
    const struct {
        const char* id;
        const char* name;
        qsizetype steps;
        const char* lastValue;
    } expected[] = {
        {"10000", "First", 1, "1"}, {"10001", "Second", 2, "3"}, {"10002", "Third", 1, "4"}};
    for (qsizetype i = 0; i < own.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(own.at(i).first, QLatin1String(expected[i].id));
        EXPECT_EQ(own.at(i).second.name, QLatin1String(expected[i].name));
        EXPECT_EQ(*fresh.programNames.find(QString::fromLatin1(expected[i].id)),
                  QLatin1String(expected[i].name));
        const std::optional<Steps> steps = fresh.steps.find(QString::fromLatin1(expected[i].id));
        ASSERT_TRUE(steps);
        ASSERT_EQ(steps->size(), expected[i].steps);
        EXPECT_EQ(steps->value(steps->size() - 1), QLatin1String(expected[i].lastValue));
    }
}

} // namespace
