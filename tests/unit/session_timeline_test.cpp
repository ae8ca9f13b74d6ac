// A session laid out in time: complexes, programs and steps with their starts and their times
// after the divisor, adding up to the list's own times.

#include "app/core/complex/session_timeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zorvane;

// Four programs whose steps pair a frequency written as text with a number of seconds; each
// program's name is its id.
Catalogue catalogue() {
    Catalogue cat;
    const auto program = [&](const char* id,
                             std::initializer_list<std::pair<const char16_t*, int>> steps) {
        std::vector<NewStep> s;
        for (const auto& [value, seconds] : steps)
            s.push_back({QString::fromUtf16(value), seconds});
        cat.steps.setProgram(QLatin1String(id), s);
        cat.programNames.set(QLatin1String(id), QLatin1String(id));
    };
    program("101", {{u"727.5", 60}, {u"7,83", 200}, {u"10000", 100}}); // 180 + 200 + 180
    program("181", {{u"20", 181}});
    program("185", {{u"0", 185}});
    // Step values are kept as written, so "abc" stays a step whose hertz is NaN.
    program("10001", {{u"1.2", 60}, {u"abc", 200}, {u"33", 100}}); // user steps as they are
    return cat;
}

// Fields in ComplexRow's order: the name, two left empty, the divisor, then program ids and
// pauses, each list separated by semicolons.
ComplexRow row(const char* name, const char* ids, const char* pauses, const char* divisor) {
    return {QLatin1String(name),  {}, {}, QLatin1String(divisor), QLatin1String(ids),
            QLatin1String(pauses)};
}

TEST(SessionTimeline, TotalsAreTheListsTimes) {
    const Catalogue cat = catalogue();
    struct Case {
        ComplexRow complex;
        qint64 seconds; // worked out by hand
    };
    // Pauses count in minutes and divided times are floored. For "third", 560 / 3 = 186.67 gives
    // 186, plus 5 min = 300 s; for "halves", 181 / 2 gives 90 and 185 / 2 gives 92, plus a 1 min
    // pause of 60 s.
    const Case cases[] = {
        {row("one", "101", "5", "1"), 560 + 300},
        {row("third", "101", "5", "3"), 186 + 300},
        {row("halves", "181;185", "1;0", "2"), 90 + 60 + 92 + 0},
        {row("mixed", "101;10001;185", "2;0;30", "3"), 186 + 120 + 120 + 0 + 61 + 1800},
        // An unknown program counts 0 s but keeps its pause; a divisor of 0 counts as 1.
        {row("unknown", "9999;10001", "1;1", "0"), 0 + 60 + 360 + 60},
        {row("empty", "", "", "2"), 0},
    };
    std::vector<ComplexRow> rows;
    qint64 listSeconds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complex.name.toStdString());
        ASSERT_EQ(complexSeconds(cat, c.complex), c.seconds);
        const SessionTimeline one = SessionTimeline::of(cat, {c.complex});
        EXPECT_EQ(one.seconds, c.seconds);
        ASSERT_EQ(one.complexes.size(), 1u);
        qint64 sum = 0;
        for (const SessionTimeline::Program& program : one.complexes[0].programs) {
            qint64 steps = 0;
            for (const SessionTimeline::Step& step : program.steps)
                steps += step.seconds;
            EXPECT_EQ(steps, program.seconds) << program.id.toStdString();
            sum += program.seconds + program.pause;
        }
        EXPECT_EQ(sum, c.seconds);
        rows.push_back(c.complex);
        listSeconds += c.seconds;
    }
    // The whole list: the complexes one after the other.
    const SessionTimeline list = SessionTimeline::of(cat, rows);
    // 860 + 486 + 242 + 2287 + 480 + 0. Each complex starts where the one before ends, and the
    // empty one starts at the very end.
    EXPECT_EQ(list.seconds, 4355);
    EXPECT_EQ(list.seconds, listSeconds);
    std::vector<qint64> starts;
    for (const SessionTimeline::Complex& complex : list.complexes)
        starts.push_back(complex.start);
    EXPECT_EQ(starts, (std::vector<qint64>{0, 860, 1346, 1588, 3875, 4355}));
}

TEST(SessionTimeline, StepsShareTheirProgramsDividedTime) {
    const SessionTimeline t =
        SessionTimeline::of(catalogue(), {row("mixed", "101;10001;185", "2;0;30", "3")});
    const auto& programs = t.complexes[0].programs;
    ASSERT_EQ(programs.size(), 3u);
    const auto layout = [](const SessionTimeline::Program& p) {
        std::vector<std::pair<qint64, qint64>> out;
        for (const auto& s : p.steps)
            out.emplace_back(s.start, s.seconds);
        return out;
    };
    // 180, 380, 560 undivided are 60, 126, 186 divided by 3.
    EXPECT_EQ(layout(programs[0]),
              (std::vector<std::pair<qint64, qint64>>{{0, 60}, {60, 66}, {126, 60}}));
    EXPECT_EQ(programs[0].pause, 120);
    // After the 2-minute pause; 60, 260, 360 are 20, 86, 120.
    EXPECT_EQ(programs[1].start, 306);
    EXPECT_EQ(layout(programs[1]),
              (std::vector<std::pair<qint64, qint64>>{{306, 20}, {326, 66}, {392, 34}}));
    // 185 / 3 = 61.67 gives 61, starting at 306 + 120.
    EXPECT_EQ(layout(programs[2]), (std::vector<std::pair<qint64, qint64>>{{426, 61}}));
    EXPECT_EQ(programs[2].pause, 1800);
    EXPECT_EQ(t.complexes[0].divisor, 3);

    EXPECT_EQ(programs[0].steps[1].value, QStringLiteral("7,83"));
    // A comma is read as the decimal point.
    EXPECT_DOUBLE_EQ(programs[0].steps[1].hertz, 7.83);
    EXPECT_TRUE(std::isnan(programs[1].steps[1].hertz));
    // 0 Hz and values that are no numbers have no place on a logarithmic axis.
    EXPECT_DOUBLE_EQ(t.lowestHertz, 1.2);
    EXPECT_DOUBLE_EQ(t.highestHertz, 10000);
}

TEST(SessionTimeline, FindsTheStepRunningAtASecond) {
    const SessionTimeline t = SessionTimeline::of(
        catalogue(), {row("unknown", "9999;10001", "1;1", "0"), row("third", "101", "5", "3")});
    struct Case {
        qint64 second;
        int complex, program, step;
    };
    // In "unknown" the divisor counts as 1. Program 9999 takes no time, but its 60 s pause covers
    // 0 to 59. The steps of 10001 run 60-119, 120-319 and 320-419, then its pause lasts to 479.
    // "third" starts at 480; its steps end at 665 and its pause at 965.
    const Case cases[] = {
        {-1, -1, -1, -1},  {0, 0, 0, -1}, // the unknown program's pause
        {59, 0, 0, -1},    {60, 0, 1, 0},   {119, 0, 1, 0},  {120, 0, 1, 1},
        {419, 0, 1, 2},    {420, 0, 1, -1}, {479, 0, 1, -1}, // the pause after it
        {480, 1, 0, 0},    {665, 1, 0, 2},  {666, 1, 0, -1}, {965, 1, 0, -1},
        {966, -1, -1, -1}, // the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        const SessionTimeline::Position p = t.at(c.second);
        EXPECT_EQ(p.complex, c.complex);
        EXPECT_EQ(p.program, c.program);
        EXPECT_EQ(p.step, c.step);
        // stepAt gives a step only where at() finds one; it gives null in pauses and outside the
        // session.
        EXPECT_EQ(t.stepAt(c.second) != nullptr, c.step >= 0);
    }
    EXPECT_EQ(t.stepAt(150)->value, QStringLiteral("abc"));
    EXPECT_EQ(t.complexes[0].programs[0].name, QStringLiteral("9999"));
    EXPECT_FALSE(t.complexes[0].programs[0].known);
}

TEST(SessionTimeline, RefusesRowsTheListCannotTime) {
    const Catalogue cat = catalogue();
    // Fewer pauses than programs, or a pause that is no number, throws from both the total and the
    // layout.
    for (const ComplexRow& bad : {row("few", "101;181", "1", "1"), row("text", "101", "x", "1")}) {
        SCOPED_TRACE(bad.name.toStdString());
        EXPECT_THROW(complexSeconds(cat, bad), ComplexError);
        EXPECT_THROW(SessionTimeline::of(cat, {bad}), ComplexError);
    }
}

} // namespace
