// The catalogue that ships with the program: complete texts for every caption and message, and a
// program tree whose every program can be timed and written.

#include "link/text_ids.h"
#include "tools/common/catalogue_version.h"
#include "tools/common/json_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using zorvane::JsonNode;

// Language ids in which every text must be worded; the first test also requires them to be the
// first three language keys, in this order.
const std::vector<std::string> kShownLanguages{"1", "2", "3"};

// Reads one catalogue JSON file under ZORVANE_SOURCE_DIR, so the result does not depend on the
// test's working directory. An unreadable file becomes an exception rather than an empty tree,
// which fails the test that first calls files().
JsonNode load(const std::string& name) {
    const auto path = std::filesystem::path(ZORVANE_SOURCE_DIR) / "catalogue" / name;
    auto bytes = zorvane::readCatalogueFile(path);
    if (!bytes) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return zorvane::parseJson(*bytes);
}

// Each member is parsed by its own initializer. texts is read from libraries.json, libraries from
// progs.json, and steps from frequences.json.
struct Files {
    JsonNode languages = load("languages.json");
    JsonNode texts = load("libraries.json");
    JsonNode libraries = load("progs.json");
    JsonNode steps = load("frequences.json");
    JsonNode groups = load("groups.json");
};

const Files& files() {
    // A function-local static parses the five files once, on the first call, and every test shares
    // that result. If parsing throws, the static stays unbuilt and the next call tries again.
    static const Files parsed;
    return parsed;
}

class ShippedCatalogue : public ::testing::Test {
protected:
    // Every catalogue program as (library, category, program id, record).
    struct ProgramRef {
        std::string library, category, id;
        // Points into the shared static tree, so it stays valid for the whole test run.
        const JsonNode* record;
    };
    std::vector<ProgramRef> programs() const {
        std::vector<ProgramRef> out;
        // groups nests library id, then category text id, then program id, then the program
        // record; the output keeps that document order.
        for (const auto& [library, categories] : groups->members) {
            for (const auto& [category, members] : categories.members) {
                for (const auto& [id, record] : members.members) {
                    out.push_back({library, category, id, &record});
                }
            }
        }
        return out;
    }

    // Checks that textId has a non-empty string text in each shown language and that the text is
    // not only digits and spaces. For example, "326" or "12 34" fail while "Library" passes. The
    // what argument names the caller in failure messages.
    void expectWorded(const std::string& textId, const std::string& what) const {
        for (const auto& language : kShownLanguages) {
            const JsonNode* table = texts->find(language);
            // An ASSERT inside a helper returns only from expectWorded, so the calling test
            // carries on.
            ASSERT_NE(table, nullptr) << "no texts for language " << language;
            const JsonNode* text = table->find(textId);
            if (text == nullptr) {
                ADD_FAILURE() << what << ": text " << textId << " missing in language " << language;
                // Continue, so that a text missing in one language still gets the remaining
                // languages checked.
                continue;
            }
            EXPECT_EQ(text->kind, JsonNode::Kind::String) << textId << " in " << language;
            EXPECT_FALSE(text->text.empty()) << textId << " in " << language;
            EXPECT_NE(text->text.find_first_not_of("0123456789 "), std::string::npos)
                << what << ": text " << textId << " in language " << language
                << " is only digits: \"" << text->text << "\"";
        }
    }

    const JsonNode* languages = &files().languages;
    const JsonNode* texts = &files().texts;
    const JsonNode* libraries = &files().libraries;
    const JsonNode* steps = &files().steps;
    const JsonNode* groups = &files().groups;
};

TEST_F(ShippedCatalogue, ShowsRussianEnglishGermanAndHidesTheRest) {
    // The loop pairs keys[i] with members[i], which relies on keys() listing members in their
    // stored order.
    const auto keys = languages->keys();
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 3), kShownLanguages);
    const std::vector<std::string> names{"Русский", "English", "Deutsch"};
    int hidden = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const JsonNode& entry = languages->members[i].second;
        for (const char* member : {"id", "name", "hidden"}) {
            ASSERT_NE(entry.find(member), nullptr) << "language " << keys[i] << " lacks " << member;
        }
        EXPECT_EQ(entry.find("id")->text, keys[i]);
        if (i < 3) {
            EXPECT_EQ(entry.find("name")->text, names[i]);
            EXPECT_EQ(entry.find("hidden")->text, "0");
        } else if (entry.find("hidden")->text == "1") {
            ++hidden;
        }
    }
    EXPECT_GE(hidden, 1);
}

TEST_F(ShippedCatalogue, WordsEveryTextTheProgramsUse) {
    for (auto id : zorvane::texts::kAll) {
        expectWorded(std::string(id), "caption or message");
    }
}

TEST_F(ShippedCatalogue, LibrariesEndWithTheUserLibrary) {
    // There must be exactly four libraries, in this order; the fourth has no catalogue programs.
    EXPECT_EQ(libraries->keys(), (std::vector<std::string>{"1", "2", "3", "4"}));
    for (const auto& [id, library] : libraries->members) {
        ASSERT_NE(library.find("id"), nullptr);
        ASSERT_NE(library.find("lib_id"), nullptr);
        EXPECT_EQ(library.find("id")->text, id);
        // A library's caption is the text named by its lib_id member, not by its id.
        expectWorded(library.find("lib_id")->text, "library " + id);
    }
    EXPECT_EQ(groups->find("4"), nullptr) << "the user library has no catalogue programs";
    for (const auto& library : groups->keys()) {
        EXPECT_NE(libraries->find(library), nullptr) << "programs of unknown library " << library;
    }
}

TEST_F(ShippedCatalogue, ProgramTreeIsWordedAndKeepsClearOfProgramTexts) {
    const std::set<std::string_view> uiIds(zorvane::texts::kAll.begin(),
                                           zorvane::texts::kAll.end());
    std::set<std::string> categories;
    std::set<std::string> ids;
    for (const auto& program : programs()) {
        categories.insert(program.library + "/" + program.category);
        // insert gives false in .second when the id is already present, so a program listed under
        // two categories or libraries fails here.
        EXPECT_TRUE(ids.insert(program.id).second) << "program " << program.id << " twice";
        ASSERT_FALSE(program.id.empty());
        // Ids must be digits only, so ids such as "-1", "+5" or "1a" fail.
        EXPECT_EQ(program.id.find_first_not_of("0123456789"), std::string::npos) << program.id;
        EXPECT_LT(std::stol(program.id), 10000) << "catalogue program ids stay below 10000";

        expectWorded(program.category, "category of " + program.id);
        for (const char* member : {"lib_id2", "lib_id3"}) {
            const JsonNode* textId = program.record->find(member);
            ASSERT_NE(textId, nullptr) << program.id << " lacks " << member;
            expectWorded(textId->text, std::string(member) + " of program " + program.id);
            // A program's texts and the UI texts must not share an id.
            EXPECT_FALSE(uiIds.contains(textId->text)) << program.id << " uses a UI text";
        }
        EXPECT_FALSE(uiIds.contains(program.category)) << "category " << program.category;
    }
    // Lower bounds on the tree's size: at least 8 distinct library/category pairs and at least 60
    // distinct program ids.
    EXPECT_GE(categories.size(), 8u);
    EXPECT_GE(ids.size(), 60u);
}

TEST_F(ShippedCatalogue, EveryProgramHasOneToTwelveOrderedSteps) {
    std::set<std::string> stepIds;
    bool shortStep = false, longStep = false, fractional = false;
    // steps nests program id, then step id, then the step record. Step ids must be unique across
    // all programs, not only within one program.
    for (const auto& [program, programSteps] : steps->members) {
        for (const auto& [stepId, step] : programSteps.members) {
            EXPECT_TRUE(stepIds.insert(stepId).second) << "step id " << stepId << " twice";
            for (const char* member : {"value", "duration", "order_id"}) {
                ASSERT_NE(step.find(member), nullptr) << "step " << stepId << " lacks " << member;
                EXPECT_EQ(step.find(member)->kind, JsonNode::Kind::Number) << stepId;
            }
            const std::string& value = step.find("value")->text;
            EXPECT_GT(std::stod(value), 0.0) << "step " << stepId;
            // Values are kept as written, so a fraction is recognised by its decimal point: "1.5"
            // counts, "15" does not.
            fractional = fractional || value.find('.') != std::string::npos;
            const std::string& duration = step.find("duration")->text;
            // Durations must be plain whole-number text, so "1e2" or "180.0" fail even though they
            // are numbers.
            ASSERT_EQ(duration.find_first_not_of("0123456789"), std::string::npos) << stepId;
            EXPECT_GT(std::stoi(duration), 0) << stepId;
            // A duration of exactly 180 sets neither flag; the catalogue needs at least one step
            // below 180 and one above it.
            shortStep = shortStep || std::stoi(duration) < 180;
            longStep = longStep || std::stoi(duration) > 180;
        }
    }
    EXPECT_TRUE(shortStep && longStep) << "durations both under and over 180 s";
    EXPECT_TRUE(fractional) << "fractional frequencies";

    std::set<std::string> inTree;
    for (const auto& program : programs()) {
        inTree.insert(program.id);
        const JsonNode* programSteps = steps->find(program.id);
        ASSERT_NE(programSteps, nullptr) << "program " << program.id << " has no steps";
        const auto count = programSteps->members.size();
        EXPECT_GE(count, 1u) << program.id;
        EXPECT_LE(count, 12u) << program.id;
        // order_id must equal the step's 1-based position in document order. The third step listed
        // needs "3", and "3.0" or "03" fail because the text itself is compared.
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(programSteps->members[i].second.find("order_id")->text, std::to_string(i + 1))
                << "program " << program.id << ", step " << programSteps->members[i].first;
        }
    }
    // This is the reverse check: every program that has steps must also appear in the program
    // tree.
    for (const auto& program : steps->keys()) {
        EXPECT_TRUE(inTree.contains(program)) << "steps of program " << program << " not in tree";
    }
}

} // namespace
