// Node records, the details panel's text and the search over a small catalogue.

#include "app/core/catalogue/program_index.h"

#include <gtest/gtest.h>

namespace {

using namespace zorvane;

// The test texts are UTF-8 literals with Cyrillic, so they go through fromUtf8 rather than the
// Latin-1 conversion used for plain ids.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A catalogue program holds only the text id of its name; its caption comes from the language's
// text table.
ProgramRecord catalogueProgram(const char* nameId) {
    ProgramRecord record;
    record.nameId = QLatin1String(nameId);
    return record;
}

// A user program keeps its own name and description as text instead of text ids.
ProgramRecord userProgram(const QString& name, const QString& description) {
    ProgramRecord record;
    record.user = true;
    record.name = name;
    record.description = description;
    return record;
}

// Two libraries share the category "501"; the user library comes last.
Catalogue smallCatalogue() {
    // Texts 8879 to 8883 are the words of the details panel, as the expected details further down
    // show: the default description and the four line labels.
    Catalogue cat;
    cat.languageId = QStringLiteral("1");
    TextTable ru;
    const std::pair<const char*, const char*> texts[] = {
        {"501", "Сердце"},        {"502", "Сон"},           {"8889", "Личные"},
        {"5001", "Аква Марина"},  {"5002", "Утро"},         {"5003", "МОРЕ"},
        {"5004", "Марина Вечер"}, {"8879", "Нет описания"}, {"8880", "Программа"},
        {"8881", "Частот"},       {"8882", "Частоты"},      {"8883", "Описание"},
    };
    for (const auto& [id, text] : texts)
        ru.append(QLatin1String(id), u(text));
    cat.texts.append(QStringLiteral("1"), ru);
    // Libraries 1, 2 and 4 are listed; 3 is absent, so looking it up must give nullptr.
    for (const char* id : {"1", "2", "4"})
        cat.libraries.append(QLatin1String(id), Library{QLatin1String(id), QStringLiteral("401")});

    OrderedMap<ProgramList> first;
    first[QStringLiteral("501")].append(QStringLiteral("101"), catalogueProgram("5001"));
    first[QStringLiteral("501")].append(QStringLiteral("102"), catalogueProgram("5002"));
    first[QStringLiteral("502")].append(QStringLiteral("201"), catalogueProgram("5003"));
    cat.programs.append(QStringLiteral("1"), first);
    OrderedMap<ProgramList> second;
    second[QStringLiteral("501")].append(QStringLiteral("301"), catalogueProgram("5004"));
    cat.programs.append(QStringLiteral("2"), second);
    OrderedMap<ProgramList> user;
    // The name holds a ";" and a quote, the description an apostrophe and a CRLF, so that record
    // splitting and the details panel meet both.
    user[kUserCategory].append(QStringLiteral("10000"),
                               userProgram(u("Море; \"тихо"), u("вечер's\r\nпоздно")));
    cat.programs.append(kUserLibrary, user);

    // Only programs 101 and 10000 get the two steps; 102 gets none, which is the empty-details
    // case.
    const std::vector<NewStep> steps{{QStringLiteral("727.5"), 180}, {QStringLiteral("880"), 60}};
    cat.steps.setProgram(QStringLiteral("101"), steps);
    cat.steps.setProgram(QStringLiteral("10000"), steps);
    return cat;
}

// Each match as "category caption/program caption", in the order the tree shows them.
QStringList found(const ProgramIndex& index, const QString& text) {
    // Each match's programs are flattened under their category's caption, so one string shows both
    // grouping and order.
    QStringList out;
    for (const ProgramIndex::Match& match : index.search(text))
        for (const ProgramIndex::Program* program : match.programs)
            out << match.category->caption + QLatin1Char('/') + program->caption;
    return out;
}

TEST(RecordFields, SplitAtSeparatorsOutsideQuotes) {
    struct Case {
        const char* text;
        QStringList fields;
    };
    // Both ";" and line ends separate; empty fields are dropped; a quoted part keeps its ";" and
    // CRLF and its quotes; an unclosed quote runs to the end; spaces are kept; empty text gives no
    // fields.
    const Case cases[] = {
        {"Cardio;Aqua;1220", {"Cardio", "Aqua", "1220"}},
        {"Own;My test;10003;evening", {"Own", "My test", "10003", "evening"}},
        {"Own;My test;10003;", {"Own", "My test", "10003"}},
        {"a;;b\r\n\r\nc\nd", {"a", "b", "c", "d"}},
        {"a;\"b;c\r\nd\";e", {"a", "\"b;c\r\nd\"", "e"}},
        {"a;\"b;c", {"a", "\"b;c"}},
        {" a ; b ", {" a ", " b "}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(recordFields(QString::fromUtf8(c.text)), c.fields);
    }
}

TEST(ProgramIndex, NodeRecordsKeepTheirShownFormAndTheIdApart) {
    const Catalogue cat = smallCatalogue();
    const ProgramIndex index(cat);
    const ProgramIndex::Category& heart = index.library(QStringLiteral("1"))->categories[0];
    // The shown text joins category caption, program caption and id with ";".
    const NodeRecord aqua = makeNodeRecord(heart.caption, heart.programs[0]);
    EXPECT_EQ(aqua.text, u("Сердце;Аква Марина;101"));
    EXPECT_EQ(aqua.programId, QStringLiteral("101"));

    const ProgramIndex::Category& own = index.library(kUserLibrary)->categories[0];
    const NodeRecord mine = makeNodeRecord(own.caption, own.programs[0]);
    // A user record adds its description as a fourth field, as is; the id stays 10000 because
    // programId is kept apart from the text, not split back out of it.
    EXPECT_EQ(mine.text, u("Личные;Море; \"тихо;10000;вечер's\r\nпоздно"));
    EXPECT_EQ(mine.programId, QStringLiteral("10000"));
    EXPECT_EQ(index.library(QStringLiteral("3")), nullptr);
}

TEST(ProgramIndex, ALibraryGivenTwiceIsFoundByItsFirstEntry) {
    Catalogue cat = smallCatalogue();
    OrderedMap<ProgramList> again;
    // Program 999 reuses name 5002, so the search finds "Утро" under both entries of library 1.
    again[QStringLiteral("502")].append(QStringLiteral("999"), catalogueProgram("5002"));
    cat.programs.append(QStringLiteral("1"), again);
    const ProgramIndex index(cat);
    // The first entry has categories 501 and 502, the added one only 502, so a size of 2 shows the
    // first entry is returned.
    EXPECT_EQ(index.library(QStringLiteral("1"))->categories.size(), 2u);
    // The search walks every entry.
    EXPECT_EQ(found(index, u("утро")), (QStringList{u("Сердце/Утро"), u("Сон/Утро")}));
}

TEST(ProgramDetails, FourLinesForCatalogueAndUserPrograms) {
    const Catalogue cat = smallCatalogue();
    const ProgramIndex index(cat);
    const ProgramIndex::Category& heart = index.library(QStringLiteral("1"))->categories[0];
    // Four CRLF-ended lines: the name, the count of frequencies, the values joined by ", ", and
    // the description, which falls back to text 8879 when the catalogue program has none.
    EXPECT_EQ(
        programDetails(cat, u("Аква Марина"), makeNodeRecord(heart.caption, heart.programs[0])),
        u("Программа: Аква Марина\r\nЧастот: 2\r\nЧастоты: 727.5, 880\r\n"
          "Описание: Нет описания\r\n"));

    // The name's ";" and quote shift nothing: the id and the description are found as kept.
    // The description loses its apostrophe and shows its first line only.
    const ProgramIndex::Category& own = index.library(kUserLibrary)->categories[0];
    const QString caption = own.programs[0].caption;
    EXPECT_EQ(programDetails(cat, caption, makeNodeRecord(own.caption, own.programs[0])),
              u("Программа: Море; \"тихо\r\nЧастот: 2\r\nЧастоты: 727.5, 880\r\n"
                "Описание: вечерs\r\n"));
}

TEST(ProgramDetails, DescriptionsThatLeaveNoFieldShowTheDefault) {
    const Catalogue cat = smallCatalogue();
    // Each of these leaves no description field once apostrophes are dropped and the text is
    // split: empty, a lone apostrophe, a separator with a line end, and an apostrophe on each side
    // of a separator.
    for (const char* description : {"", "'", ";\r\n", "';'"}) {
        SCOPED_TRACE(description);
        ProgramIndex::Program program{QStringLiteral("10000"),
                                      QStringLiteral("Mine"),
                                      {},
                                      true,
                                      QString::fromUtf8(description)};
        const QString details =
            programDetails(cat, program.caption, makeNodeRecord(QStringLiteral("Own"), program));
        // value(3) returns an empty string when there are fewer than four lines, so the check
        // fails instead of reading past the end.
        const QString last = details.split(QStringLiteral("\r\n")).value(3);
        EXPECT_EQ(last, u("Описание: Нет описания"));
    }
}

TEST(ProgramDetails, AProgramWithoutFrequenciesShowsNothing) {
    const Catalogue cat = smallCatalogue();
    const ProgramIndex index(cat);
    const ProgramIndex::Category& heart = index.library(QStringLiteral("1"))->categories[0];
    // programs[1] is program 102, which has no steps, so the details come back empty.
    EXPECT_TRUE(programDetails(cat, heart.programs[1].caption,
                               makeNodeRecord(heart.caption, heart.programs[1]))
                    .isEmpty());
}

TEST(ProgramIndex, SearchFindsNamesAcrossLibrariesWhateverTheirCase) {
    const Catalogue cat = smallCatalogue();
    const ProgramIndex index(cat);
    struct Case {
        const char* text;
        QStringList expected;
    };
    // "МАР" finds "Аква Марина" in library 1 and "Марина Вечер" in library 2, both in category
    // 501, as two separate groups in library order.
    const Case cases[] = {
        // The same category in two libraries gives two groups, in library order.
        {"МАР", {u("Сердце/Аква Марина"), u("Сердце/Марина Вечер")}},
        {"мОрЕ", {u("Сон/МОРЕ"), u("Личные/Море; \"тихо")}},
        // Nothing is trimmed: a trailing space needs a space after the text.
        {"марина ", {u("Сердце/Марина Вечер")}},
        {" ве", {u("Сердце/Марина Вечер")}},
        {"; \"", {u("Личные/Море; \"тихо")}},
        {"нет такого", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(found(index, u(c.text)), c.expected);
    }
}

TEST(ProgramIndex, SearchGroupsOnlyCategoriesWithMatches) {
    const Catalogue cat = smallCatalogue();
    const ProgramIndex index(cat);
    // "утр" matches only "Утро" in library 1, so the category "Сон", which has no match, gets no
    // group.
    const std::vector<ProgramIndex::Match> matches = index.search(u("утр"));
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].category->caption, u("Сердце"));
    ASSERT_EQ(matches[0].programs.size(), 1u);
    EXPECT_EQ(matches[0].programs[0]->id, QStringLiteral("102"));
}

TEST(FoldedName, LowerCasesByUnicodeRules) {
    // This is lower-casing, not full case folding: Ё, Ж and the umlauts turn lower case, while ß
    // stays as it is instead of becoming "ss".
    EXPECT_EQ(foldedName(u("ЁЖИК Straße ÄÖÜ")), u("ёжик straße äöü"));
}

} // namespace
