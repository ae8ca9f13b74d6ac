// The large generated catalogue: the sizes the benchmarks are built on, a tree whose every
// program is worded and has steps, and the same bytes for the same seed.

#include "link/text_ids.h"
#include "tools/common/catalogue_version.h"
#include "tools/common/json_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using zorvane::JsonNode;

// The five files the generator writes; the seed test compares each of them byte for byte between
// two runs that use the same seed.
const std::vector<std::string> kFiles{"languages.json", "libraries.json", "progs.json",
                                      "frequences.json", "groups.json"};

// A fresh folder made by mkdtemp under the system's temporary directory, so each test gets a name
// no other run holds; it is removed with everything in it when the test ends, and removal errors
// are swallowed so the destructor never throws.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the trailing six X characters in place, so the pattern must stay a
        // writable buffer that ends in exactly those six.
        std::string pattern = (fs::temp_directory_path() / "catalogue-generator-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs the built generator through the shell, with the binary and the output folder each in single
// quotes so spaces in paths survive; the result is std::system's status, which is 0 only when the
// shell ran and the generator exited with 0.
int generate(const fs::path& folder, const std::string& seed) {
    const std::string command =
        "'" ZORVANE_BINARY_DIR "/catalogue-generator' '" + folder.string() + "' --seed " + seed;
    return std::system(command.c_str());
}

// Reads through the same catalogue reader the tools use; a file that cannot be read throws, so the
// test fails there instead of comparing against empty text.
std::string readAll(const fs::path& path) {
    auto bytes = zorvane::readCatalogueFile(path);
    if (!bytes) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return *bytes;
}

TEST(CatalogueGenerator, WritesTheLargeCatalogue) {
    TempFolder folder;
    // The "out" subfolder does not exist yet, so the generator has to create its output folder
    // itself.
    ASSERT_EQ(generate(folder.path() / "out", "11"), 0);
    const fs::path out = folder.path() / "out";

    const JsonNode languages = zorvane::parseJson(readAll(out / "languages.json"));
    // keys() comes back as a vector, so the ids must also be in this order, not only present.
    EXPECT_EQ(languages.keys(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    for (const auto& [id, language] : languages.members) {
        EXPECT_EQ(language.find("hidden")->text, "0") << id;
        EXPECT_EQ(language.find("id")->text, id);
    }

    const JsonNode texts = zorvane::parseJson(readAll(out / "libraries.json"));
    ASSERT_EQ(texts.keys(), languages.keys());
    for (const auto& [language, table] : texts.members) {
        // Every language carries exactly 10,000 texts.
        EXPECT_EQ(table.members.size(), 10'000u) << "language " << language;
        std::set<std::string> ids;
        for (const auto& [id, text] : table.members) {
            ids.insert(id);
            EXPECT_FALSE(text.text.empty()) << id << " in " << language;
        }
        // The member list could hold one key twice, which the size above would not notice; the set
        // collapses repeats, so 10,000 distinct ids means none is doubled.
        EXPECT_EQ(ids.size(), 10'000u) << "duplicate text ids in language " << language;
        // Every id the program itself looks up has to exist in every language.
        for (auto id : zorvane::texts::kAll) {
            EXPECT_TRUE(ids.contains(std::string(id))) << id << " missing in " << language;
        }
    }
    // The window over the large catalogue reads as over the shipped one.
    const JsonNode shipped =
        zorvane::parseJson(readAll(fs::path(ZORVANE_SOURCE_DIR) / "catalogue" / "libraries.json"));
    // In languages 1 and 2 those ids must read word for word as in the shipped catalogue.
    for (const std::string language : {"1", "2"}) {
        for (auto id : zorvane::texts::kAll) {
            const JsonNode* generated = texts.find(language)->find(id);
            const JsonNode* expected = shipped.find(language)->find(id);
            ASSERT_TRUE(generated && expected) << id;
            EXPECT_EQ(generated->text, expected->text) << id << " in language " << language;
        }
    }
    // Cyrillic names in language 1, Latin in the others: the search works on real scripts.
    EXPECT_EQ(texts.find("1")->find("50000")->text.front() & 0xE0, 0xC0);
    // A byte below 0x80 is plain ASCII, so name 50000 in language 2 starts with a Latin letter;
    // the check above masks the first byte with 0xE0 and expects 0xC0, the lead byte of a two-byte
    // UTF-8 sequence, as Cyrillic letters are.
    EXPECT_LT(static_cast<unsigned char>(texts.find("2")->find("50000")->text.front()), 0x80);

    // progs.json lists four libraries, while groups.json below holds programs only for libraries 1
    // to 3.
    const JsonNode libraries = zorvane::parseJson(readAll(out / "progs.json"));
    EXPECT_EQ(libraries.keys(), (std::vector<std::string>{"1", "2", "3", "4"}));

    const JsonNode groups = zorvane::parseJson(readAll(out / "groups.json"));
    const JsonNode steps = zorvane::parseJson(readAll(out / "frequences.json"));
    EXPECT_EQ(groups.keys(), (std::vector<std::string>{"1", "2", "3"}));
    // A text id counts as worded only when every language's table holds it; one language without
    // it returns false.
    auto worded = [&](const std::string& textId) {
        for (const auto& [language, table] : texts.members) {
            if (table.find(textId) == nullptr) {
                return false;
            }
        }
        return true;
    };
    // These are gathered over the whole tree: ids to catch a program listed twice, the number of
    // categories, the largest library, the total of steps, and flags for a step shorter than 180,
    // one longer and a value with a decimal point.
    std::set<std::string> programIds;
    std::size_t categories = 0, largestLibrary = 0, stepCount = 0;
    bool shortStep = false, longStep = false, fractional = false;
    for (const auto& [library, libraryCategories] : groups.members) {
        std::size_t inLibrary = 0;
        for (const auto& [category, programs] : libraryCategories.members) {
            ++categories;
            EXPECT_TRUE(worded(category)) << "category " << category;
            for (const auto& [id, record] : programs.members) {
                ++inLibrary;
                EXPECT_TRUE(programIds.insert(id).second) << "program " << id << " twice";
                // Every catalogue program id stays below 10000.
                EXPECT_LT(std::stol(id), 10000);
                EXPECT_TRUE(worded(record.find("lib_id2")->text)) << "name of " << id;
                EXPECT_TRUE(worded(record.find("lib_id3")->text)) << "lib_id3 of " << id;
                // ASSERT returns from the test at the first program without steps, because the
                // loop below would dereference it; each program has from 1 to 40 steps.
                const JsonNode* programSteps = steps.find(id);
                ASSERT_NE(programSteps, nullptr) << "no steps for " << id;
                ASSERT_GE(programSteps->members.size(), 1u) << id;
                ASSERT_LE(programSteps->members.size(), 40u) << id;
                for (std::size_t i = 0; i < programSteps->members.size(); ++i) {
                    const JsonNode& step = programSteps->members[i].second;
                    // Steps are numbered from 1 in the order they are listed, so the third member
                    // must carry order_id "3".
                    ASSERT_EQ(step.find("order_id")->text, std::to_string(i + 1)) << id;
                    ASSERT_GT(std::stod(step.find("value")->text), 0.0) << id;
                    fractional =
                        fractional || step.find("value")->text.find('.') != std::string::npos;
                    const int duration = std::stoi(step.find("duration")->text);
                    // A duration of exactly 180 sets neither flag; the final check needs at least
                    // one step on each side.
                    shortStep = shortStep || duration < 180;
                    longStep = longStep || duration > 180;
                }
                stepCount += programSteps->members.size();
            }
        }
        largestLibrary = std::max(largestLibrary, inLibrary);
    }
    EXPECT_EQ(programIds.size(), 10'000u);
    // 10,000 entries, and every tree program was found among them, so no steps belong to a program
    // outside the tree.
    EXPECT_EQ(steps.members.size(), 10'000u) << "steps only for programs of the tree";
    // 200,000 steps over 10,000 programs is 20 per program on average.
    EXPECT_EQ(stepCount, 200'000u);
    EXPECT_GE(categories, 35u);
    EXPECT_LE(categories, 45u);
    // At least one library holds 3,000 programs or more.
    EXPECT_GE(largestLibrary, 3'000u);
    EXPECT_TRUE(shortStep && longStep && fractional);

    // Step ids are keys inside each program, so uniqueness across the whole file needs this set:
    // 200,000 distinct ids means no id repeats anywhere.
    std::set<std::string> stepIds;
    for (const auto& [program, programSteps] : steps.members) {
        for (const auto& [stepId, step] : programSteps.members) {
            stepIds.insert(stepId);
        }
    }
    EXPECT_EQ(stepIds.size(), 200'000u) << "step ids are unique";
}

TEST(CatalogueGenerator, SameSeedSameBytesOtherSeedOtherCatalogue) {
    TempFolder folder;
    // Seeds 5 and 5 go to sibling folders a and b and must match byte for byte; seed 6 goes to c
    // and must differ in both the tree and the texts.
    ASSERT_EQ(generate(folder.path() / "a", "5"), 0);
    ASSERT_EQ(generate(folder.path() / "b", "5"), 0);
    ASSERT_EQ(generate(folder.path() / "c", "6"), 0);
    for (const auto& file : kFiles) {
        EXPECT_EQ(readAll(folder.path() / "a" / file), readAll(folder.path() / "b" / file)) << file;
    }
    EXPECT_NE(readAll(folder.path() / "a" / "groups.json"),
              readAll(folder.path() / "c" / "groups.json"));
    EXPECT_NE(readAll(folder.path() / "a" / "libraries.json"),
              readAll(folder.path() / "c" / "libraries.json"));
}

TEST(CatalogueGenerator, RefusesBadArguments) {
    TempFolder folder;
    const std::string binary = "'" ZORVANE_BINARY_DIR "/catalogue-generator'";
    const std::string out = " '" + folder.path().string() + "'";
    // The cases are no arguments at all, --seed without a value, a seed of x1 and an unknown
    // option.
    const std::vector<std::string> cases{"", out + " --seed", out + " --seed x1",
                                         out + " --colour"};
    for (const auto& arguments : cases) {
        // stderr is thrown away so the expected usage messages do not fill the test's output.
        const std::string command = binary + arguments + " 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << arguments;
    }
    // No refused run may leave output in the folder; groups.json is the file checked for that.
    EXPECT_FALSE(fs::exists(folder.path() / "groups.json"));
}

} // namespace
