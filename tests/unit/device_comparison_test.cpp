// The list set against what a read of the device gives back, complex by complex.

#include "app/core/device/device_comparison.h"

#include "app/core/device/device_texts.h"
#include "link/device_records.h"
#include "link/exchange_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvane;
using Verdict = ComplexComparison::Verdict;

namespace {

// A complex as the tests write it: program ids and pauses as semicolon-separated lists, one pause
// per id, and a divisor that is "1" unless given.
struct Complex {
    const char* name;
    const char* ids;
    const char* pauses;
    const char* divisor = "1";
};

// Builds a catalogue whose language is "1", with text for key 5105 in languages 1 and 2, and three
// programs with their steps. Each test case takes a fresh one.
struct Fixture {
    Catalogue cat;

    Fixture() {
        cat.languageId = QStringLiteral("1");
        cat.texts[QStringLiteral("1")].append(QStringLiteral("5105"), QStringLiteral("Л1"));
        cat.texts[QStringLiteral("2")].append(QStringLiteral("5105"), QStringLiteral("L1"));
        program("105", "5105;1", {{"727.5", 120}, {"880", 120}, {"1550", 300}});
        program("110", "5105;1", {{"100", 180}, {"200", 180}});
        program("10001", "Mine;4", {{"20", 60}});
    }
    // Sets the program's name and replaces its steps, each a value text and a duration. Calling it
    // again for an id overwrites the earlier steps, which the changed-catalogue test relies on.
    void program(const char* id, const char* name,
                 std::initializer_list<std::pair<const char*, qint32>> steps) {
        cat.programNames.set(QLatin1String(id), QString::fromUtf8(name));
        std::vector<NewStep> s;
        for (const auto& [value, duration] : steps)
            s.push_back({QString::fromUtf8(value), duration});
        cat.steps.setProgram(QLatin1String(id), s);
    }
    // Each complex becomes a list row whose second field is the count of its ids, with empty parts
    // skipped, so "105;10001" gives "2". The third field is always empty.
    ComplexList list(const std::vector<Complex>& complexes) const {
        ComplexList out(cat);
        for (const Complex& c : complexes) {
            const QString ids = QLatin1String(c.ids);
            out.append({QString::fromUtf8(c.name),
                        QString::number(ids.split(QLatin1Char(';'), Qt::SkipEmptyParts).size()),
                        QString(), QLatin1String(c.divisor), ids, QLatin1String(c.pauses)});
        }
        return out;
    }
    // What a read gives back from a device these complexes were written to: their complex texts
    // as records, read by the gateway's record reader into an exchange file, and taken from it
    // as the read dialog takes it.
    QStringList device(const std::vector<Complex>& complexes) const {
        // The complexes are first put into a list of their own, so that DeviceTexts renders them
        // exactly as it would for a write.
        const ComplexList written = list(complexes);
        const DeviceTexts texts(cat);
        link::RecordParser parser;
        for (int r = 0; r < written.rowCount(); ++r) {
            const QString line =
                link::exchangeText(texts.complexText(written.row(r).name, written, r));
            const QByteArray record = link::encodeRecord(line.toUtf8());
            // Every record goes through the same parser, which gathers the texts in order.
            parser.feed(record.constData(), record.size());
        }
        // The temporary folder lives until the function returns, after the file has been read
        // back.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("stream.ini"));
        EXPECT_TRUE(link::writeExchangeLines(file, parser.texts()));
        // A read that fails gives an empty list, which compares like an empty device.
        return link::readTextsFromDevice(file).value_or(QStringList{});
    }
};

// A row of -1 means there is no counterpart on that side; an empty differences text means nothing
// differs.
struct Expected {
    Verdict verdict;
    int listRow;
    int deviceRecord;
    const char* differences = "";
};

// kMorning holds two programs with pauses 5 and 0; kEvening holds one program with divisor 2.
const Complex kMorning{"Утро", "105;10001", "5;0"};
const Complex kEvening{"Evening", "110", "0", "2"};

TEST(DeviceComparison, ComplexByComplex) {
    struct Case {
        const char* what;
        std::vector<Complex> list;
        std::vector<Complex> device;
        std::vector<Expected> expected;
        const char* summary;
    };
    // Each case lists what the list and the device hold, and the pairs expected in result order.
    // Numbers in parentheses are 1-based positions: kMorning's pauses 5;0 against 0;1 differ at
    // both places, giving "pauses (1, 2)", while against 1;0 only the first differs, giving "pause
    // (1)". In the last case Bad names an unknown program and Zero a divisor of 0. Neither takes a
    // device place, so kEvening at list row 2 pairs with device record 1.
    const Case cases[] = {
        {"same",
         {kMorning, kEvening},
         {kMorning, kEvening},
         {{Verdict::Same, 0, 0}, {Verdict::Same, 1, 1}},
         "2 the same"},
        {"name differs",
         {kMorning},
         {{"Вечер", "105;10001", "5;0"}},
         {{Verdict::Different, 0, 0, "name"}},
         "1 different"},
        {"a program differs",
         {kMorning},
         {{"Утро", "110;10001", "5;0"}},
         {{Verdict::Different, 0, 0, "programs: 1 of 2 differ (1)"}},
         "1 different"},
        {"programs added",
         {kMorning},
         {{"Утро", "105;10001;110", "5;0;0"}},
         {{Verdict::Different, 0, 0, "programs: 2 in the list, 3 on the device"}},
         "1 different"},
        {"a pause differs, the steps before it the same",
         {kMorning},
         {{"Утро", "105;10001", "0;1"}},
         {{Verdict::Different, 0, 0, "pauses (1, 2)"}},
         "1 different"},
        {"divisor differs, every step with it",
         {kEvening},
         {{"Evening", "110", "0", "3"}},
         {{Verdict::Different, 0, 0, "divisor: 2 in the list, 3 on the device"}},
         "1 different"},
        {"all at once",
         {kMorning},
         {{"Ночь", "110;10001", "1;0", "3"}},
         {{Verdict::Different, 0, 0,
           "name; programs: 1 of 2 differ (1); pause (1); divisor: 1 in the list, 3 on the "
           "device"}},
         "1 different"},
        {"only in the list",
         {kMorning, kEvening},
         {kMorning},
         {{Verdict::Same, 0, 0}, {Verdict::OnlyInList, 1, -1}},
         "1 the same, 1 only in the list"},
        // The name says which one the device has more of; the rest still pair up.
        {"only on the device",
         {kEvening},
         {kMorning, kEvening},
         {{Verdict::OnlyOnDevice, -1, 0}, {Verdict::Same, 0, 1}},
         "1 the same, 1 only on the device"},
        {"an empty list",
         {},
         {kMorning, kEvening},
         {{Verdict::OnlyOnDevice, -1, 0}, {Verdict::OnlyOnDevice, -1, 1}},
         "2 only on the device"},
        {"an empty device", {kMorning}, {}, {{Verdict::OnlyInList, 0, -1}}, "1 only in the list"},
        {"both empty", {}, {}, {}, "Both the list and the device are empty."},
        // Without a common name, complexes pair place by place.
        {"renamed in place",
         {kMorning, kEvening},
         {{"A", "105;10001", "5;0"}, {"B", "110", "0", "2"}},
         {{Verdict::Different, 0, 0, "name"}, {Verdict::Different, 1, 1, "name"}},
         "2 different"},
        // The code page has no ü and the device drops every '?': the device holds "Mller".
        {"a name the device alphabet changes",
         {{"Müller?", "10001", "0"}},
         {{"Mller", "10001", "0"}},
         {{Verdict::Same, 0, 0}},
         "1 the same"},
        // A complex that cannot be written takes no place on the device.
        {"cannot be written",
         {kMorning, {"Bad", "9999", "0"}, kEvening, {"Zero", "110", "0", "0"}},
         {kMorning, kEvening},
         {{Verdict::Same, 0, 0},
          {Verdict::OnlyInList, 1, -1, "cannot be written to the device"},
          {Verdict::Same, 2, 1},
          {Verdict::OnlyInList, 3, -1, "cannot be written to the device"}},
         "2 the same, 2 only in the list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Fixture per case keeps any catalogue change from reaching the next case.
        Fixture f;
        const ComplexList list = f.list(c.list);
        const DeviceComparison result = compareWithDevice(f.cat, list, f.device(c.device));
        // There is one result per pairing, whether matched, different or present on one side only.
        ASSERT_EQ(result.complexes.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const ComplexComparison& got = result.complexes[i];
            const Expected& want = c.expected[i];
            EXPECT_EQ(got.verdict, want.verdict) << i;
            EXPECT_EQ(got.listRow, want.listRow) << i;
            EXPECT_EQ(got.deviceRecord, want.deviceRecord) << i;
            EXPECT_EQ(ComparisonWords::differences(got), QString::fromUtf8(want.differences)) << i;
            // The names must come from the very complexes the pair refers to, and be empty on the
            // side that has none.
            EXPECT_EQ(got.listName, want.listRow < 0
                                        ? QString()
                                        : QString::fromUtf8(c.list[size_t(want.listRow)].name))
                << i;
            EXPECT_EQ(got.deviceName,
                      want.deviceRecord < 0
                          ? QString()
                          : QString::fromUtf8(c.device[size_t(want.deviceRecord)].name))
                << i;
        }
        EXPECT_EQ(ComparisonWords::summary(result), QString::fromUtf8(c.summary));
        // same() holds only when both sides have the same number of complexes and every list
        // complex is the same. The case with one complex only in the list has one Same out of two
        // and is false, while two empty sides count as the same.
        EXPECT_EQ(result.same(), c.list.size() == c.device.size() &&
                                     result.count(Verdict::Same) == int(c.list.size()));
    }
}

// The device was written with the program's steps as they were; the catalogue has changed them
// since.
TEST(DeviceComparison, StepsChangedInTheCatalogue) {
    // The device is filled from the catalogue as it was, then compared against one in which
    // program 105 has other steps.
    Fixture before;
    const QStringList device = before.device({kMorning});
    Fixture now;
    now.program("105", "5105;1", {{"727.5", 120}, {"990", 120}});
    // The ids still match, so the difference found in program 1 comes from its steps.
    const DeviceComparison result = compareWithDevice(now.cat, now.list({kMorning}), device);
    ASSERT_EQ(result.complexes.size(), 1u);
    EXPECT_EQ(ComparisonWords::differences(result.complexes[0]),
              QStringLiteral("programs: 1 of 2 differ (1)"));
}

TEST(DeviceComparison, ARecordThatIsNoComplex) {
    Fixture f;
    QStringList device = f.device({kMorning});
    // Replacing the first "105;5" with "105" leaves a record the comparison cannot read as a
    // complex. It is still paired with list row 0 and counted as different, not as only on the
    // device.
    device[0].replace(QStringLiteral("105;5"), QStringLiteral("105"));
    const DeviceComparison result = compareWithDevice(f.cat, f.list({kMorning}), device);
    ASSERT_EQ(result.complexes.size(), 1u);
    EXPECT_EQ(result.complexes[0].verdict, Verdict::Different);
    EXPECT_EQ(ComparisonWords::differences(result.complexes[0]),
              QStringLiteral("the device's record is not a complex"));
}

} // namespace
