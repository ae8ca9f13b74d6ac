// The catalogue load as the program runs it at start-up: a database file in a workspace, the
// client, and the reference catalogue service on a loopback port (or nothing listening).

#include "app/core/catalogue/user_program.h"
#include "app/core/store/database.h"
#include "app/core/store/schema.h"
#include "app/core/sync/catalogue_sync.h"
#include "app/core/sync/service_client.h"
#include "app/core/texts/stored_text.h"
#include "app/core/texts/text_catalogue.h"
#include "tools/common/catalogue_version.h"
#include "tools/common/json_tree.h"

#include "support/catalogue_service.h"
#include "support/sqlite_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QScopeGuard>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zorvane;
using namespace zorvane::test;
using Rows = std::vector<std::string>;

// AddGlobalTestEnvironment takes ownership of the environment and sets it up before the first
// test. The pointer is kept in a variable only so that the registration runs during static
// initialisation; nothing reads it.
[[maybe_unused]] auto* const qtApplication =
    ::testing::AddGlobalTestEnvironment(new test::QtApplication);

// The source tree's reference catalogue. ServedCatalogue serves it, and catalogueFile reads it as
// the expected content. kShippedDatabase is the build's database, which the fixtures copy before
// changing it, so the build output itself is never written.
const fs::path kCatalogue = fs::path(ZORVANE_SOURCE_DIR) / "catalogue";
const fs::path kShippedDatabase = fs::path(ZORVANE_BINARY_DIR) / "system.dll";

// The request paths of the service. Tests compare the list that served.stop() or server.paths()
// returns with sequences of these, to prove which data sets a load asked for and in what order.
// kTexts brings libraries.json, kSteps frequences.json and kGroups groups.json, as the map in the
// last test shows.
const std::string kVersions = "/zorvane/getversions";
const std::string kLanguages = "/zorvane/getlanguages";
const std::string kTexts = "/zorvane/getlibraries";
const std::string kProgs = "/zorvane/getprogs";
const std::string kSteps = "/zorvane/getfrequencesordergroup";
const std::string kGroups = "/zorvane/getgroupsorderprogram";

// The catalogue tables, plus versions and the user tables my_groups and my_frequences. Comparing
// two dumps therefore also proves that a refresh left the recorded versions and the user's own
// programs alone.
const char* const kTables[] = {"versions", "languages",  "libraries", "progs",
                               "groups",   "frequences", "my_groups", "my_frequences"};

std::string str(const QString& s) {
    return s.toStdString();
}
QString qstr(const std::string& s) {
    return QString::fromStdString(s);
}

// Plain SQLite on the file, independent of the code under test.
void sql(const fs::path& file, const std::string& statements) {
    // sqlite3_open creates the file when it is missing. OneTextThatCannotBeStoredGivesOneMessage
    // relies on that to start from a database holding nothing but its own libraries table.
    // sqlite3_exec runs every statement of the semicolon-separated text in turn.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    // SQLite's message is copied before sqlite3_free releases it. The connection is closed before
    // the result is checked, so a failing statement still closes it, and the exception carries
    // SQLite's own text.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(message);
}

// Rows are ordered by rowid, so two dumps compare equal only when the same rows stand in the same
// order. A refresh that rewrote a table with identical rows in a new order would be caught.
std::map<std::string, Rows> dumpTables(const fs::path& file) {
    std::map<std::string, Rows> out;
    for (const char* table : kTables)
        out[table] = queryRows(file, std::string("select * from ") + table + " order by rowid");
    return out;
}

// Returns the first stored version of the data set, or "(none)" when the versions table has no row
// for it. This lets a test see both a recorded version and the absence of one.
std::string storedVersion(const fs::path& file, const std::string& name) {
    const Rows found = queryRows(file, "select version from versions where name = '" + name + "'");
    return found.empty() ? "(none)" : found.front();
}

JsonNode catalogueFile(const std::string& name) {
    return parseJson(readFile(kCatalogue / name));
}

// Everything a load leaves in memory, flattened for comparison.
std::map<std::string, Rows> snapshot(const Catalogue& c) {
    // Each part of the catalogue becomes a list of "key=fields" rows. For a program, "user/" is
    // inserted only when p.user is set. A service program such as 101 reads
    // "1/501/101=5001/6001///", its name fields empty. A user program reads
    // "4/8889/10000=//user/Мой/М/Утро", its name ids empty.
    std::map<std::string, Rows> s;
    for (const auto& [key, l] : c.languages)
        s["languages"].push_back(str(key + '=' + l.id + '/' + l.name));
    for (const auto& [language, texts] : c.texts)
        for (const QString& id : texts.ids())
            s["libraries"].push_back(str(language + '/' + id + '=' + *texts.find(id)));
    for (const auto& [key, library] : c.libraries)
        s["programs"].push_back(str(key + '=' + library.id + '/' + library.nameId));
    for (const auto& [library, categories] : c.programs)
        for (const auto& [category, programs] : categories)
            for (const auto& [id, p] : programs)
                s["groups"].push_back(str(library + '/' + category + '/' + id + '=' + p.nameId +
                                          '/' + p.extraId + '/' + (p.user ? "user/" : "") + p.name +
                                          '/' + p.shortName + '/' + p.description));
    // Each step becomes "program=value/duration", with "?" appended when durationOk is false. The
    // duration '90x' stored in the offline test therefore shows as "0?".
    for (const QString& id : c.steps.programIds()) {
        const Steps steps = *c.steps.find(id);
        for (qsizetype i = 0; i < steps.size(); ++i)
            s["frequences"].push_back(str(id + '=' + steps.value(i) + '/' +
                                          QString::number(steps.duration(i)) +
                                          (steps.durationOk(i) ? "" : "?")));
    }
    for (const QString& id : c.programNames.programIds())
        s["programNames"].push_back(str(id + '=' + *c.programNames.find(id)));
    // The chosen language is part of the snapshot, so two snapshots are equal only when the same
    // language was chosen as well.
    s["languageId"] = {str(c.languageId)};
    return s;
}

// One run of the program: the database opened and checked, the versions read; load() is the
// catalogue load.
struct ProgramOptions {
    // The client's default connect and transfer time-outs in milliseconds.
    // ASilentOrTricklingServiceCostsOneTimeOutPerLoad lowers them to 500 and 1000 to keep its run
    // short.
    int connectMs = 5000;
    int transferMs = 60000;
    // It runs before createMissingTables and readVersions. A limit set here, such as
    // max_page_count, is therefore in force on the very connection that later writes the refresh;
    // a second connection would not carry it.
    std::function<void(Database&)> prepare; // on the program's connection, before anything
};

class Program {
public:
    // Members are built in declaration order: catalogue first, then db_, client_ and sync_. So
    // sync_ receives references to objects that already exist. The database path is the workspace
    // followed directly by "system.dll", so the workspace must end with its separator to reach the
    // fixture's database file.
    Program(const QString& workspace, const QString& serviceUrl, const ProgramOptions& options = {})
        : db_(workspace + QStringLiteral("system.dll")), client_(serviceUrl),
          sync_(
              db_, catalogue, workspace, [this](const QString& path) { return client_.get(path); },
              [this](const UserMessage& message) {
                  // Text and details are appended together, so index i of both lists belongs to
                  // the same message.
                  messages << message.text;
                  details << message.details;
              }) {
        // The time-outs are set before the first request. readVersions already asks the service in
        // the constructor: AnotherApplicationVersionIsAnnounced checks newVersionAnnounced without
        // calling load at all.
        client_.setTimeouts(options.connectMs, options.transferMs);
        if (options.prepare)
            options.prepare(db_);
        createMissingTables(db_);
        sync_.readVersions();
    }

    // Forwards to the sync. With changeLang set, the given index is taken as the user's new
    // choice; LangIniChoosesTheLanguageWhileItIsOffered shows that lang.ini is then not read.
    LoadOutcome load(int languageIndex = 0, bool changeLang = false) {
        return sync_.load(languageIndex, changeLang);
    }
    bool newVersionAnnounced() const { return sync_.newVersionAnnounced(); }
    Database& database() { return db_; }

    Catalogue catalogue;
    QStringList messages;
    QStringList details; // of each message, empty for most

private:
    Database db_;
    ServiceClient client_;
    CatalogueSync sync_;
};

class CatalogueLoad : public ::testing::Test {
protected:
    // The shipped file is copied to the path the Program opens. Owner write permission is added so
    // SQLite can write to the copy whatever mode the build gave the original.
    void copyShippedDatabase() {
        ASSERT_TRUE(fs::exists(kShippedDatabase)) << "build the shipped database first";
        fs::copy_file(kShippedDatabase, database);
        fs::permissions(database, fs::perms::owner_write, fs::perm_options::add);
    }
    // Two user programs under library 4 and two steps for program 10000. The second program is
    // named '326', the same as a text id, so the tests can show that a user's name is kept as
    // typed rather than looked up as a text.
    void addUserPrograms() {
        sql(database, "insert into my_groups values (10000, 4, 'Мой', 'М', 'Утро'), "
                      "(10001, 4, '326', '', '');"
                      "insert into my_frequences values (null, 10000, 15, 300, 1), "
                      "(null, 10000, 20, 60, 2);");
    }

    // What a load with no service leaves in memory.
    auto offlineSnapshot() {
        // closedPortUrl leaves nothing listening, so the load rebuilds memory from the tables
        // alone. Tests use the result as the baseline that memory must equal after a refused or
        // failed refresh.
        Program program(workspace, closedPortUrl());
        program.load();
        return snapshot(program.catalogue);
    }

    TempDir dir;
    // Declared after dir, so dir already exists when its workspace is read. database is the same
    // file that Program opens through workspace.
    QString workspace = dir.workspace();
    fs::path database = dir.path() / "system.dll";
};

TEST_F(CatalogueLoad, OfflineEverythingIsRebuiltFromTheTables) {
    copyShippedDatabase();
    addUserPrograms();
    // Two values that differ from the catalogue files: they can only come from the tables.
    // Durations that are no whole number of 32 bits, stored as text and as an integer, are
    // kept as such for the timing to refuse.
    sql(database, "update libraries set value = '72.105' where id = 326 and lang_id = 1;"
                  "update frequences set value = '999.9' where id = 1;"
                  "update frequences set duration = '90x' where id = 2;"
                  "update frequences set duration = 5000000000 where id = 3;");

    // With nothing listening, the failed connection produces no message; the check below requires
    // that messages stay empty.
    Program program(workspace, closedPortUrl());
    const LoadOutcome out = program.load();
    const Catalogue& cat = program.catalogue;
    EXPECT_TRUE(program.messages.isEmpty()) << str(program.messages.join('\n'));

    const JsonNode languages = catalogueFile("languages.json");
    QStringList names;
    // No lang.ini exists, so the first language, id "1", is chosen at index 0. The language box
    // lists the names from languages.json in id order.
    for (const char* id : {"1", "2", "3"})
        names << qstr(languages.find(id)->find("name")->text);
    EXPECT_EQ(snapshot(cat)["languages"],
              (Rows{"1=1/" + str(names[0]), "2=2/" + str(names[1]), "3=3/" + str(names[2])}));
    EXPECT_EQ(out.languageBox, names);
    EXPECT_EQ(out.languageIndex, 0);
    EXPECT_EQ(cat.languageId, QStringLiteral("1"));

    const JsonNode texts = catalogueFile("libraries.json");
    // Held are the texts of the current language and of the device labels' language.
    ASSERT_EQ(cat.texts.size(), 2);
    // Every language in libraries.json is visited. Those other than 1 and 2 must not be held. For
    // the held ones, the count and every value must match the file, except 1/326, which comes from
    // the table as the test expects.
    for (const auto& [language, map] : texts.members) {
        const TextTable* held = cat.texts.find(qstr(language));
        if (language != "1" && language != "2") {
            EXPECT_FALSE(held) << language;
            continue;
        }
        ASSERT_TRUE(held) << language;
        EXPECT_EQ(held->size(), static_cast<qsizetype>(map.members.size())) << language;
        for (const auto& [id, text] : map.members) {
            const std::optional<QString> value = held->find(qstr(id));
            ASSERT_TRUE(value) << language << "/" << id;
            EXPECT_EQ(str(*value), language == "1" && id == "326" ? "Hi" : text.text);
        }
    }

    const JsonNode progs = catalogueFile("progs.json");
    QStringList libraryBox;
    ASSERT_EQ(cat.libraries.size(), static_cast<qsizetype>(progs.members.size()));
    // Libraries must come in the order of progs.json's members. Each box entry is the language-1
    // text of the library's lib_id.
    for (qsizetype i = 0; i < cat.libraries.size(); ++i) {
        const auto& [key, node] = progs.members[static_cast<size_t>(i)];
        EXPECT_EQ(str(cat.libraries.at(i).first), key);
        EXPECT_EQ(str(cat.libraries.at(i).second.nameId), node.find("lib_id")->text);
        libraryBox << qstr(texts.find("1")->find(node.find("lib_id")->text)->text);
    }
    EXPECT_EQ(out.libraryBox, libraryBox);

    Rows expectedGroups;
    const JsonNode groups = catalogueFile("groups.json");
    // Service programs are expected in the file's order, with empty name fields (their names are
    // text ids). The user programs follow them under 4/8889.
    for (const auto& [library, categories] : groups.members)
        for (const auto& [category, programs] : categories.members)
            for (const auto& [id, p] : programs.members)
                expectedGroups.push_back(library + '/' + category + '/' + id + '=' +
                                         p.find("lib_id2")->text + '/' + p.find("lib_id3")->text +
                                         "///");
    expectedGroups.push_back("4/8889/10000=//user/Мой/М/Утро");
    expectedGroups.push_back("4/8889/10001=//user/326//");
    EXPECT_EQ(snapshot(cat)["groups"], expectedGroups);
    // A service program's name is its lib_id2 text id, 5001 for program 101. A user program's name
    // is its own text, and '326' stays '326'.
    EXPECT_EQ(*cat.programNames.find(QStringLiteral("101")), QStringLiteral("5001"));
    EXPECT_EQ(*cat.programNames.find(QStringLiteral("10000")), QString::fromUtf8("Мой"));
    EXPECT_EQ(*cat.programNames.find(QStringLiteral("10001")), QStringLiteral("326"));

    Rows expectedSteps;
    // Steps are expected in file order. Step 1 carries the value updated in the table, and steps 2
    // and 3 the refused durations shown as "0?". The user's two steps follow.
    for (const auto& [program, steps] : catalogueFile("frequences.json").members)
        for (const auto& [id, step] : steps.members)
            expectedSteps.push_back(
                program + '=' + (id == "1" ? "999.9" : step.find("value")->text) + '/' +
                (id == "2" || id == "3" ? std::string("0?") : step.find("duration")->text));
    expectedSteps.push_back("10000=15/300");
    expectedSteps.push_back("10000=20/60");
    EXPECT_EQ(snapshot(cat)["frequences"], expectedSteps);
}

// The programs come in the order of their ids whatever order the table holds them in.
TEST_F(CatalogueLoad, ProgramsComeInTheOrderOfTheirIds) {
    copyShippedDatabase();
    const Rows byId = queryRows(database, "select id from groups order by id");
    ASSERT_GT(byId.size(), 2u);
    // The first program written again: the table's last row now.
    sql(database, "create table moved as select * from groups where id = " + byId.front() +
                      "; delete from groups where id = " + byId.front() +
                      "; insert into groups select * from moved; drop table moved;");
    ASSERT_EQ(queryRows(database, "select id from groups order by rowid").back(), byId.front());

    Program program(workspace, closedPortUrl());
    program.load();
    const QStringList ids = program.catalogue.programNames.programIds();
    // Only the leading entries are compared with the table's ids in id order, so more ids may
    // follow them.
    ASSERT_GE(size_t(ids.size()), byId.size());
    for (size_t i = 0; i < byId.size(); ++i)
        ASSERT_EQ(ids[qsizetype(i)].toStdString(), byId[i]) << i;
}

TEST_F(CatalogueLoad, OnlyDataSetsWithANewVersionAreRequested) {
    copyShippedDatabase();
    const auto before = dumpTables(database);
    ServedCatalogue served(kCatalogue);
    {
        Program program(workspace, served.url());
        program.load();
        EXPECT_TRUE(program.messages.isEmpty());
    }
    // With the shipped catalogue served unchanged, only the versions are asked for, and not a byte
    // of any table changes.
    EXPECT_EQ(served.stop(), Rows{kVersions});
    EXPECT_EQ(dumpTables(database), before);

    // Four libraries; library 7's lib_id 407 has no text, so the box must show the id itself.
    const std::string progs = R"({
    "1": {"id": "1", "lib_id": "401"},
    "2": {"id": "2", "lib_id": "402"},
    "4": {"id": "4", "lib_id": "404"},
    "7": {"id": "7", "lib_id": "407"}
})";
    writeFile(served.folder() / "progs.json", progs);
    served.start();
    {
        Program program(workspace, served.url());
        const LoadOutcome out = program.load();
        EXPECT_TRUE(program.messages.isEmpty());
        EXPECT_EQ(out.libraryBox.size(), 4);
        EXPECT_EQ(out.libraryBox.last(), QStringLiteral("407")) << "a name without a text";
    }
    // Only progs had a new version, so only progs is fetched. Its rows are stored in file order,
    // the version catalogueVersion gives for the served content is recorded, and every other table
    // stays as it was.
    EXPECT_EQ(served.stop(), (Rows{kVersions, kProgs}));
    EXPECT_EQ(queryRows(database, "select * from progs order by rowid"),
              (Rows{"1|401", "2|402", "4|404", "7|407"}));
    EXPECT_EQ(storedVersion(database, "progs"), catalogueVersion(progs));
    auto after = dumpTables(database);
    for (const char* table : kTables) {
        if (std::string(table) != "progs" && std::string(table) != "versions") {
            EXPECT_EQ(after[table], before.at(table)) << table;
        }
    }

    // A third run asks for nothing beyond the versions, because the progs version recorded above
    // now matches.
    served.start();
    {
        Program program(workspace, served.url());
        program.load();
    }
    EXPECT_EQ(served.stop(), Rows{kVersions}) << "the new version was recorded";
}

// No database is copied, so the file starts empty. createMissingTables makes the tables, and every
// data set is fetched in the order the served list shows. Only languages 1 to 3 are stored.
TEST_F(CatalogueLoad, AnEmptyDatabaseIsFilledWithoutTheHiddenLanguage) {
    ServedCatalogue served(kCatalogue);
    {
        Program program(workspace, served.url());
        const LoadOutcome out = program.load();
        EXPECT_TRUE(program.messages.isEmpty()) << str(program.messages.join('\n'));
        EXPECT_EQ(snapshot(program.catalogue)["languages"],
                  (Rows{"1=1/Русский", "2=2/English", "3=3/Deutsch"}));
        EXPECT_EQ(out.languageBox,
                  (QStringList{QString::fromUtf8("Русский"), QStringLiteral("English"),
                               QStringLiteral("Deutsch")}));
    }
    EXPECT_EQ(served.stop(), (Rows{kVersions, kLanguages, kTexts, kProgs, kSteps, kGroups}));
    EXPECT_EQ(queryRows(database, "select id from languages order by rowid"),
              (Rows{"1", "2", "3"}));
    // Each stored version must be the one catalogueFileVersion computes for the reference file, so
    // a later run with the same catalogue asks for nothing.
    for (const char* name : {"languages", "libraries", "progs", "frequences", "groups"})
        EXPECT_EQ(storedVersion(database, name),
                  *catalogueFileVersion(kCatalogue / (std::string(name) + ".json")))
            << name;
    // What came over the wire is stored as the service sent it, texts in their stored form.
    EXPECT_EQ(queryRows(database, "select id, value from languages where id = 1"),
              Rows{"1|1056.1091.1089.1089.1082.1080.1081"}); // "Русский"
    EXPECT_EQ(queryRows(database, "select value from libraries where id = 326 and lang_id = 2"),
              Rows{"80.114.111.103.114.97.109.32.108.105.98.114.97.114.121"}); // "Program library"
    EXPECT_EQ(queryRows(database, "select id, lib_id from progs order by rowid"),
              (Rows{"1|401", "2|402", "3|403", "4|404"}));
    EXPECT_EQ(queryRows(database, "select id, value, group_id, duration, order_id from frequences "
                                  "where group_id = 101 and order_id in (1, 3)"),
              (Rows{"1|727.5|101|180|1", "3|10000|101|60|3"}));
    EXPECT_EQ(queryRows(database,
                        "select id, prog_id, lib_id1, lib_id2, lib_id3 from groups where id = 101"),
              Rows{"101|1|501|5001|6001"});
    EXPECT_EQ(queryRows(database, "select count(*) from frequences"), Rows{"476"});
}

TEST_F(CatalogueLoad, LangIniChoosesTheLanguageWhileItIsOffered) {
    copyShippedDatabase();
    ServedCatalogue served(kCatalogue);
    const JsonNode texts = catalogueFile("libraries.json");
    // langIni is the file's content, or none. index and changeLang are the load's arguments.
    // languageId and chosen are the expected result. A lang.ini naming an offered language wins
    // over the index. Surrounding whitespace is ignored, so " \t3 \r\n" gives language 3 at index
    // 2. "5" (hidden) and "02" are not taken, so the passed index decides: "02" at index 2 gives
    // "3".
    struct Case {
        std::optional<std::string> langIni;
        int index;
        bool changeLang;
        std::string languageId;
        int chosen;
    };
    const Case cases[] = {
        {"2\r\n", 0, false, "2", 1},      {" \t3 \r\n", 0, false, "3", 2},
        {std::nullopt, 1, false, "2", 1}, {"5\r\n", 0, false, "1", 0}, // hidden by the service
        {"5\r\n", 1, false, "2", 1},      {"02\r\n", 2, false, "3", 2},
        {"2\r\n", 2, true, "3", 2}, // a language change does not read the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langIni.value_or("(no file)") + " at " + std::to_string(c.index));
        // lang.ini sits in the fixture's folder, which is the workspace. It is removed for the
        // case without a file, because an earlier case may have written one.
        if (c.langIni)
            writeFile(dir.path() / "lang.ini", *c.langIni);
        else
            fs::remove(dir.path() / "lang.ini");
        Program program(workspace, served.url());
        // A language change is tested as a second load, the first one having already read lang.ini
        // with index 0.
        if (c.changeLang)
            program.load();
        const LoadOutcome out = program.load(c.index, c.changeLang);
        EXPECT_EQ(str(program.catalogue.languageId), c.languageId);
        EXPECT_EQ(out.languageIndex, c.chosen);
        ASSERT_FALSE(out.libraryBox.isEmpty());
        EXPECT_EQ(str(out.libraryBox.first()), texts.find(c.languageId)->find("401")->text);
        // Only the chosen language and the device labels' language are held.
        EXPECT_TRUE(program.catalogue.texts.contains(QStringLiteral("2")));
        EXPECT_EQ(program.catalogue.texts.size(), c.languageId == "2" ? 1 : 2);
    }
}

TEST_F(CatalogueLoad, AStoredTextThatDoesNotDecodeIsFetchedAgain) {
    struct Case {
        std::string table;
        std::string path;
    };
    // Each case gets its own folder and copy, because the case damages the copied file.
    for (const Case& c : {Case{"languages", kLanguages}, Case{"libraries", kTexts}}) {
        SCOPED_TRACE(c.table);
        TempDir caseDir;
        fs::copy_file(kShippedDatabase, caseDir.path() / "system.dll");
        const fs::path file = caseDir.path() / "system.dll";
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        const std::string firstId = "(select min(id) from " + c.table + ")";
        const std::string versionBefore = storedVersion(file, c.table);
        // Raw text instead of the stored form, which decodeStoredText cannot decode. The load must
        // fetch that data set again, although its recorded version is current.
        sql(file, "update " + c.table + " set value = 'Русский' where id = " + firstId);

        ServedCatalogue served(kCatalogue);
        {
            Program program(caseDir.workspace(), served.url());
            program.load();
            // Both the name and the text come from the fresh fetch, decoded as the service sent
            // them.
            EXPECT_EQ(str(program.catalogue.languages.at(0).second.name), "Русский");
            EXPECT_EQ(str(uiText(program.catalogue, QStringLiteral("326"))),
                      catalogueFile("libraries.json").find("1")->find("326")->text);
        }
        // Only the damaged data set is fetched again. Afterwards its first row decodes, and the
        // version stays what it was: the refetch records no new version.
        EXPECT_EQ(served.stop(), (Rows{kVersions, c.path}));
        for (const std::string& value :
             queryRows(file, "select value from " + c.table + " where id = " + firstId))
            EXPECT_FALSE(decodeStoredText(qstr(value)).isEmpty()) << value;
        EXPECT_EQ(storedVersion(file, c.table), versionBefore);
    }
}

TEST_F(CatalogueLoad, AMalformedOrEmptyReplyLeavesTheTableAndIsAskedForAgain) {
    struct Case {
        std::string file;
        std::string content;
        std::string path;
    };
    // Each reply differs from a sound one in one entry: a field missing, an array, null or boolean
    // where a text or number stands, or content that leaves nothing to show. Every case must be
    // refused without touching the table or recording the version.
    const Case cases[] = {
        {"languages.json",
         R"({"1": {"id": "1", "name": "Русский", "hidden": "0"}, "2": {"id": "2", "name": "English"}})",
         kLanguages},
        {"libraries.json", R"({"1": {"326": "Выбор", "327": ["Поиск"]}})", kTexts},
        {"progs.json", R"({"1": {"id": "1", "lib_id": "401"}, "2": {"id": "2"}})", kProgs},
        {"frequences.json",
         R"({"101": {"1": {"value": 1, "duration": 180, "order_id": 1}, "2": {"value": 2, "duration": 180}}})",
         kSteps},
        {"groups.json",
         R"({"1": {"501": {"101": {"lib_id2": "5001", "lib_id3": "6001"}, "102": {"lib_id2": "5002"}}}})",
         kGroups},
        // A null would be stored as the text "null" and relabel the window with it.
        {"libraries.json", R"({"1": {"326": "Выбор", "327": null}})", kTexts},
        {"frequences.json", R"({"101": {"1": {"value": true, "duration": 180, "order_id": 1}}})",
         kSteps},
        // Nothing to show: no language, no library, no program.
        {"languages.json", "{}", kLanguages},
        {"languages.json", R"({"5": {"id": "5", "name": "Français", "hidden": "1"}})", kLanguages},
        {"progs.json", "{}", kProgs},
        {"groups.json", "{}", kGroups},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir caseDir;
        const fs::path file = caseDir.path() / "system.dll";
        fs::copy_file(kShippedDatabase, file);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        sql(file, "insert into my_groups values (10000, 4, 'Мой', '', '');"
                  "insert into my_frequences values (null, 10000, 15, 300, 1);");
        const auto before = dumpTables(file);

        ServedCatalogue served(kCatalogue);
        writeFile(served.folder() / c.file, c.content);
        std::map<std::string, Rows> online;
        // A second run proves the refusal was not recorded: the same data set is asked for again.
        // online keeps the second run's memory for comparison with an offline load.
        for (int run = 0; run < 2; ++run) {
            Program program(caseDir.workspace(), served.url());
            program.load();
            EXPECT_TRUE(program.messages.isEmpty()) << str(program.messages.join('\n'));
            online = snapshot(program.catalogue);
        }
        // Each run asks for the versions and the refused data set. The tables, including the
        // user's rows, are unchanged.
        EXPECT_EQ(served.stop(), (Rows{kVersions, c.path, kVersions, c.path}));
        EXPECT_EQ(dumpTables(file), before);

        Program offline(caseDir.workspace(), closedPortUrl());
        offline.load();
        EXPECT_EQ(online, snapshot(offline.catalogue)) << "memory is what the tables hold";
    }
}

TEST_F(CatalogueLoad, ASilentOrTricklingServiceCostsOneTimeOutPerLoad) {
    copyShippedDatabase();
    addUserPrograms();
    const auto offline = offlineSnapshot();
    // Generic, because HangingServer and TricklingServer are different types. Each load costs at
    // most the 500 ms connect and the 1000 ms transfer time-out.
    const auto check = [&](const auto& server) {
        QElapsedTimer clock;
        clock.start();
        Program program(workspace, server.url(), {500, 1000, {}});
        program.load();
        // The versions request never completes, so no data set is fetched. Memory equals the
        // offline baseline, and no message is shown.
        EXPECT_EQ(server.paths(), Rows{kVersions}) << "the load asked nothing more";
        EXPECT_EQ(snapshot(program.catalogue), offline);
        EXPECT_TRUE(program.messages.isEmpty());

        program.load(1, true); // a language switch is a load of its own
        EXPECT_EQ(server.paths(), (Rows{kVersions, kLanguages}));
        EXPECT_EQ(program.catalogue.languageId, QStringLiteral("2"));
        // Two loads, each at most one connect and one transfer time-out (3 s): it ended.
        EXPECT_LT(clock.elapsed(), 30000);
    };
    {
        SCOPED_TRACE("takes the request and never answers");
        const HangingServer server;
        check(server);
    }
    {
        SCOPED_TRACE("answers one byte at a time for ever");
        const TricklingServer server;
        check(server);
    }
}

TEST_F(CatalogueLoad, ARefreshTheDatabaseBreaksOffLeavesEveryTableWhole) {
    // Far more steps than the shipped catalogue has: the table must grow to hold them.
    std::string steps = R"({"101": {)";
    // 20000 steps of program 101, each with its own order_id, so the rewrite of frequences needs
    // many new pages.
    for (int i = 1; i <= 20000; ++i)
        steps += (i > 1 ? "," : "") + ("\"" + std::to_string(i) + "\"") +
                 R"(: {"value": 100.5, "duration": 180, "order_id": )" + std::to_string(i) + "}";
    steps += "}}";
    // No window installed a translation: the program's own texts are in English.
    const std::string brokenOff =
        "The update of \"%1\" was broken off (%2). The local catalogue keeps its previous content.";

    // schema runs on the file before the program starts. limit runs on the program's own
    // connection through ProgramOptions::prepare. reason is SQLite's text, which the single
    // broken-off message must carry.
    struct Case {
        const char* what;
        std::string schema;                   // on the file, before the program starts
        std::function<void(Database&)> limit; // on the program's own connection
        std::string reason;
    };
    const Case cases[] = {
        {"disk full part way", "",
         [](Database& db) {
             // The current page count plus 4 as the new maximum. The 20000-step rewrite runs out
             // of pages part way, and SQLite reports "database or disk is full".
             Statement count = db.prepare(QStringLiteral("PRAGMA page_count"));
             count.step();
             db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(count.text(0).toInt() + 4));
         },
         "database or disk is full"},
        // RAISE(ROLLBACK) ends the whole transaction, as SQLite itself may on an I/O error.
        {"transaction ended by SQLite",
         "CREATE TRIGGER refuse BEFORE INSERT ON frequences WHEN NEW.id = 500 "
         "BEGIN SELECT RAISE(ROLLBACK, 'refused by the table'); END;",
         {},
         "refused by the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const fs::path file = caseDir.path() / "system.dll";
        fs::copy_file(kShippedDatabase, file);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        // The schema, empty in the first case, is appended after the user rows, so the trigger
        // exists before the baseline is taken.
        sql(file, "insert into my_groups values (10000, 4, 'Мой', '', '');"
                  "insert into my_frequences values (null, 10000, 15, 300, 1);" +
                      c.schema);
        const auto before = dumpTables(file);
        // The offline baseline is taken before the service starts. The trigger fires only on
        // insert, so it does not disturb this load.
        const auto offline = [&] {
            Program program(caseDir.workspace(), closedPortUrl());
            program.load();
            return snapshot(program.catalogue);
        }();

        ServedCatalogue served(kCatalogue);
        writeFile(served.folder() / "frequences.json", steps);
        {
            Program program(caseDir.workspace(), served.url(), {5000, 60000, c.limit});
            program.load();
            // Exactly one message names frequences and SQLite's reason. Memory still equals the
            // offline baseline, so the old steps are kept in memory as well.
            EXPECT_EQ(program.messages, QStringList{qstr(brokenOff).arg(
                                            QStringLiteral("frequences"), qstr(c.reason))});
            EXPECT_EQ(snapshot(program.catalogue), offline) << "memory is what the table holds";
        }
        // Only the versions and the steps were asked for. The dump shows the old rows and no
        // recorded version, so the next run tries again.
        EXPECT_EQ(served.stop(), (Rows{kVersions, kSteps}));
        EXPECT_EQ(dumpTables(file), before) << "old content, no version recorded";
    }
}

TEST_F(CatalogueLoad, AReadAheadThatCannotOpenTheFileFallsBackToTheMainConnection) {
    copyShippedDatabase();
    addUserPrograms();
    const auto offline = offlineSnapshot();
    Program program(workspace, closedPortUrl());
    // The open connection keeps reading its file; a second one can no longer open it.
    fs::rename(database, dir.path() / "moved.dll");
    // The load must neither throw nor report anything. It ends with the same memory as a load on
    // the unmoved file.
    ASSERT_NO_THROW(program.load());
    EXPECT_EQ(snapshot(program.catalogue), offline);
    EXPECT_TRUE(program.messages.isEmpty());
}

TEST_F(CatalogueLoad, ServiceProgramsUnderTheUserLibraryAreIgnored) {
    copyShippedDatabase();
    addUserPrograms();
    const std::string ignored = "The catalogue service sent %1 programs for the library of your "
                                "own programs; they were ignored.";
    ServedCatalogue served(kCatalogue);
    std::string groups = readFile(served.folder() / "groups.json");
    // A fourth library "4" with three programs under category 8889 is inserted before the file's
    // last closing brace, which adds it as a member of the top-level object.
    groups.insert(groups.rfind('}'), R"(, "4": {"8889": {
        "10001": {"lib_id2": "5001", "lib_id3": "6001"},
        "10002": {"lib_id2": "5002", "lib_id3": "6002"},
        "10003": {"lib_id2": "5003", "lib_id3": "6003"}}})");
    writeFile(served.folder() / "groups.json", groups);
    const Rows userLibrary{"4/8889/10000=//user/Мой/М/Утро", "4/8889/10001=//user/326//"};
    const auto userRows = [](const Catalogue& cat) {
        Rows out;
        auto held = snapshot(cat);
        for (const std::string& row : held["groups"])
            if (row.starts_with("4/"))
                out.push_back(row);
        return out;
    };
    {
        Program program(workspace, served.url());
        program.load();
        // One message counts the three ignored programs. The user library keeps only the user's
        // two programs, and 10001 keeps its own name '326' rather than the served 5001.
        EXPECT_EQ(program.messages, QStringList{qstr(ignored).arg(3)});
        EXPECT_EQ(userRows(program.catalogue), userLibrary);
        EXPECT_EQ(*program.catalogue.programNames.find(QStringLiteral("10001")),
                  QStringLiteral("326"));
        const UserProgram added{QStringLiteral("Новая"), {}, {}, {{"10", "60"}}};
        // A new user program gets 10002, the next user id, although the service sent a program
        // with that id.
        EXPECT_EQ(saveUserProgram(program.database(), program.catalogue, added),
                  QStringLiteral("10002"));
    }
    EXPECT_EQ(queryRows(database, "select id from my_groups order by rowid"),
              (Rows{"10000", "10001", "10002"}));
    // Nothing under library 4 was stored. Yet the groups version is recorded as the served
    // content, so the same reply is not asked for again.
    EXPECT_EQ(queryRows(database, "select count(*) from groups where prog_id = 4"), Rows{"0"});
    EXPECT_EQ(storedVersion(database, "groups"), catalogueVersion(groups));

    // Rows an older version stored under the user library are passed over when rebuilding.
    sql(database, "insert into groups values (4, 10002, 8889, 5002, 6002)");
    Program offline(workspace, closedPortUrl());
    offline.load();
    Rows withTheNewOne = userLibrary;
    withTheNewOne.push_back("4/8889/10002=//user/Новая//");
    EXPECT_EQ(userRows(offline.catalogue), withTheNewOne);
}

TEST_F(CatalogueLoad, RowsThatFailArriveAsOneBoundedMessage) {
    copyShippedDatabase();
    // RAISE(ABORT) fails only the insert of that row. Steps with a duration above 999 fail, and
    // the others are still stored.
    sql(database, "CREATE TRIGGER too_long BEFORE INSERT ON frequences WHEN NEW.duration > 999 "
                  "BEGIN SELECT RAISE(ABORT, 'too long'); END;");
    std::string steps = R"({"101": {)";
    // Steps 1 to 300 have duration 1000 and fail. Steps 301 to 305 have 180 and are stored, so the
    // table ends with 5 rows.
    for (int i = 1; i <= 305; ++i)
        steps += (i > 1 ? "," : "") + ("\"" + std::to_string(i) + "\"") +
                 R"(: {"value": 10, "duration": )" + (i <= 300 ? "1000" : "180") +
                 R"(, "order_id": )" + std::to_string(i) + "}";
    steps += "}}";
    ServedCatalogue served(kCatalogue);
    writeFile(served.folder() / "frequences.json", steps);
    {
        Program program(workspace, served.url());
        program.load();
        ASSERT_EQ(program.messages.size(), 1);
        const QString row = QStringLiteral("Add new frequences item to local db error(too long)");
        // A header with the count of 300, then the first 10 row errors, then a line for the
        // remaining 300 − 10 = 290. The details hold all 300 lines.
        QStringList shown{
            QStringLiteral("%1 entries of \"%2\" could not be stored in the local catalogue; the "
                           "other entries were stored.")
                .arg(300)
                .arg("frequences")};
        for (int i = 0; i < 10; ++i)
            shown << row;
        shown << QStringLiteral("… and %1 more; the details list them all.").arg(290);
        EXPECT_EQ(program.messages.first().split('\n'), shown);
        EXPECT_EQ(program.details.first().split('\n'), QStringList(300, row));
    }
    EXPECT_EQ(queryRows(database, "select count(*) from frequences"), Rows{"5"});
    // Rows that failed do not stop the version from being recorded.
    EXPECT_EQ(storedVersion(database, "frequences"), catalogueVersion(steps));
}

TEST_F(CatalogueLoad, AWorkspaceThatCannotBeWrittenIsToldOncePerRun) {
    copyShippedDatabase();
    const auto before = dumpTables(database);
    const std::string unwritable = "The catalogue cannot be updated: the workspace \"%1\" cannot "
                                   "be written (%2). The program goes on with the catalogue it "
                                   "has.";
    // A folder the user may not write; root writes through permission bits, so the journal
    // SQLite needs for any write also leads nowhere, as it does in such a folder.
    fs::create_symlink("/nonexistent/zorvane/system.dll-journal",
                       dir.path() / "system.dll-journal");
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const auto restore = qScopeGuard([&] { fs::permissions(dir.path(), fs::perms::owner_all); });
    // The data set with a new version is refused and nothing is asked for after it. Refused
    // first of all, before any text is in memory, it is still told in the language chosen.
    struct Case {
        const char* file;
        const char* content;
        std::string path;
    };
    const Case cases[] = {
        {"progs.json", R"({"1": {"id": "1", "lib_id": "401"}, "4": {"id": "4", "lib_id": "404"}})",
         kProgs},
        {"languages.json",
         R"({"1": {"id": "1", "name": "Русский", "hidden": "0"},
             "2": {"id": "2", "name": "English", "hidden": "0"}})",
         kLanguages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ServedCatalogue served(kCatalogue);
        writeFile(served.folder() / c.file, c.content);
        // Each run loads and then switches language. Both loads fetch the data set and are
        // refused, yet the message list holds one message per run. The tables' four libraries stay
        // in memory.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE("start " + std::to_string(run + 1));
            Program program(workspace, served.url());
            program.load();
            program.load(1, true);
            EXPECT_EQ(program.messages,
                      QStringList{qstr(unwritable).arg(workspace, "unable to open database file")});
            EXPECT_EQ(snapshot(program.catalogue)["programs"].size(), 4u)
                << "the tables' libraries";
        }
        // Per run: the versions once, and the data set with the new version once for each load.
        // The dump shows nothing written.
        EXPECT_EQ(served.stop(), (Rows{kVersions, c.path, c.path, kVersions, c.path, c.path}));
        EXPECT_EQ(dumpTables(database), before);
    }
}

TEST_F(CatalogueLoad, OneTextThatCannotBeStoredGivesOneMessage) {
    // No shipped copy: the file holds only this libraries table, with one text allowed per id and
    // language. createMissingTables adds the other tables.
    sql(database, "CREATE TABLE libraries (id INTEGER NOT NULL, value TEXT NOT NULL, "
                  "lang_id INTEGER NOT NULL);"
                  "CREATE UNIQUE INDEX one_text_per_language ON libraries (id, lang_id);");
    ServedCatalogue served(kCatalogue);
    // Id 326 appears twice in each language. The check below shows that the first occurrence is
    // stored and shown, and the second is refused.
    const std::string texts = R"({
    "1": {"326": "Выбор программ", "327": "Поиск", "326": "Дубликат"},
    "2": {"326": "Program library", "326": "Duplicate"}
})";
    writeFile(served.folder() / "libraries.json", texts);
    {
        Program program(workspace, served.url());
        program.load();
        // The single message is SQLite's error for the row, without the counted header of
        // RowsThatFailArriveAsOneBoundedMessage.
        EXPECT_EQ(program.messages, QStringList{QStringLiteral(
                                        "Add new libraries item to local db error(UNIQUE "
                                        "constraint failed: libraries.id, libraries.lang_id)")});
        EXPECT_EQ(uiText(program.catalogue, QStringLiteral("326")),
                  QString::fromUtf8("Выбор программ"));
    }
    Rows stored;
    // Each row is split at its last '|', and the value is decoded from its stored form before
    // comparison.
    for (const std::string& row : queryRows(database, "select id, lang_id, value from libraries"))
        stored.push_back(row.substr(0, row.rfind('|') + 1) +
                         str(decodeStoredText(qstr(row.substr(row.rfind('|') + 1)))));
    EXPECT_EQ(stored, (Rows{"326|1|Выбор программ", "327|1|Поиск", "326|2|Program library"}));
    EXPECT_EQ(storedVersion(database, "libraries"), catalogueVersion(texts));
}

TEST_F(CatalogueLoad, UserProgramsSurviveARefreshOfProgramsAndSteps) {
    copyShippedDatabase();
    addUserPrograms();
    const auto before = dumpTables(database);
    ServedCatalogue served(kCatalogue);
    // Replaces the first occurrence of from in the served file and returns the new content, so the
    // test can compute the version the program must record.
    auto edit = [&](const std::string& file, const std::string& from, const std::string& to) {
        std::string text = readFile(served.folder() / file);
        text.replace(text.find(from), from.size(), to);
        writeFile(served.folder() / file, text);
        return text;
    };
    // Program 101's name id changes to 5901 and the first step value of 727.5 to 727.25, so groups
    // and frequences both have new versions.
    const std::string groups = edit("groups.json", R"("lib_id2": "5001")", R"("lib_id2": "5901")");
    const std::string steps = edit("frequences.json", R"("value": 727.5)", R"("value": 727.25)");
    {
        Program program(workspace, served.url());
        program.load();
        const Catalogue& cat = program.catalogue;
        EXPECT_TRUE(program.messages.isEmpty()) << str(program.messages.join('\n'));
        const auto groupsHeld = snapshot(cat)["groups"];
        // The user programs come last. Library 4 holds only their category, 8889, and both user
        // steps of 10000 survive the rewrite of the steps.
        EXPECT_EQ(Rows(groupsHeld.end() - 2, groupsHeld.end()),
                  (Rows{"4/8889/10000=//user/Мой/М/Утро", "4/8889/10001=//user/326//"}));
        EXPECT_EQ(cat.programs.find(QStringLiteral("4"))->size(), 1);
        EXPECT_EQ(*cat.programNames.find(QStringLiteral("10000")), QString::fromUtf8("Мой"));
        EXPECT_EQ(*cat.programNames.find(QStringLiteral("101")), QStringLiteral("5901"));
        const std::optional<Steps> user = cat.steps.find(QStringLiteral("10000"));
        ASSERT_TRUE(user);
        ASSERT_EQ(user->size(), 2);
        EXPECT_EQ(user->value(1), QStringLiteral("20"));
        EXPECT_EQ(user->duration(1), 60);
        EXPECT_EQ(cat.steps.find(QStringLiteral("101"))->value(0), QStringLiteral("727.25"));
    }
    // Only the versions, the steps and the groups were asked for. my_groups and my_frequences are
    // untouched, and both new versions are recorded.
    EXPECT_EQ(served.stop(), (Rows{kVersions, kSteps, kGroups}));
    const auto after = dumpTables(database);
    EXPECT_EQ(after.at("my_groups"), before.at("my_groups"));
    EXPECT_EQ(after.at("my_frequences"), before.at("my_frequences"));
    EXPECT_EQ(queryRows(database, "select lib_id2 from groups where id = 101"), Rows{"5901"});
    EXPECT_EQ(queryRows(database, "select value from frequences where id = 1"), Rows{"727.25"});
    EXPECT_EQ(storedVersion(database, "groups"), catalogueVersion(groups));
    EXPECT_EQ(storedVersion(database, "frequences"), catalogueVersion(steps));

    // And as they are rebuilt offline from the refreshed tables.
    Program offline(workspace, closedPortUrl());
    offline.load();
    EXPECT_EQ(snapshot(offline.catalogue)["groups"].back(), "4/8889/10001=//user/326//");
    EXPECT_EQ(offline.catalogue.steps.find(QStringLiteral("10000"))->size(), 2);
}

TEST_F(CatalogueLoad, AnEmptyStepListFromTheServiceLeavesNoSteps) {
    copyShippedDatabase();
    ServedCatalogue served(kCatalogue);
    // An empty object is a valid step list: the table is emptied, the version of "{}" is recorded,
    // and memory holds no steps.
    writeFile(served.folder() / "frequences.json", "{}");
    {
        Program program(workspace, served.url());
        program.load();
        EXPECT_TRUE(program.messages.isEmpty());
        EXPECT_EQ(snapshot(program.catalogue)["frequences"], Rows{})
            << "memory must hold what the table now holds";
    }
    EXPECT_EQ(served.stop(), (Rows{kVersions, kSteps}));
    EXPECT_EQ(queryRows(database, "select * from frequences"), Rows{});
    EXPECT_EQ(storedVersion(database, "frequences"), catalogueVersion("{}"));
}

TEST_F(CatalogueLoad, AnotherApplicationVersionIsAnnounced) {
    struct Case {
        std::string announced;
        bool prompt;
    };
    // The cases show that announcing another version prompts, whether newer or older. Surrounding
    // spaces are ignored, and "5.70" prompts though "5.7" does not, so the versions are compared
    // as text. With no service there is no prompt.
    for (const Case& c : {Case{"5.8", true}, Case{"5.6", true}, Case{" 5.7 ", false},
                          Case{"5.7", false}, Case{"5.70", true}}) {
        SCOPED_TRACE("\"" + c.announced + "\"");
        ServedCatalogue served(kCatalogue, {"--app-version", c.announced});
        const Program program(workspace, served.url());
        EXPECT_EQ(program.newVersionAnnounced(), c.prompt);
    }
    const Program offline(workspace, closedPortUrl());
    EXPECT_FALSE(offline.newVersionAnnounced());
}

TEST_F(CatalogueLoad, ADataSetMissingFromTheVersionsIsRequestedOnEveryLoad) {
    // The versions reply names no "languages" data set. Known paths return the reference files,
    // and any other path except the versions gets 404.
    LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
        const std::map<std::string, std::string> files{{kLanguages, "languages.json"},
                                                       {kTexts, "libraries.json"},
                                                       {kProgs, "progs.json"},
                                                       {kSteps, "frequences.json"},
                                                       {kGroups, "groups.json"}};
        std::string data = R"({"libraries": "t1", "progs": "p1", "frequences": "f1",
                               "groups": "g1", "main": "5.7"})";
        if (const auto it = files.find(request.path); it != files.end())
            data = readFile(kCatalogue / it->second);
        else if (request.path != kVersions)
            response.status = 404;
        response.set_content(R"({"success": true, "data": )" + data + "}", "application/json");
    });
    // Two runs: the first fetches every data set. The second asks again only for languages, which
    // has no version to match.
    for (int run = 0; run < 2; ++run) {
        Program program(workspace, server.url());
        program.load();
        EXPECT_TRUE(program.messages.isEmpty());
        EXPECT_EQ(program.catalogue.languages.size(), 3);
    }
    EXPECT_EQ(server.paths(), (Rows{kVersions, kLanguages, kTexts, kProgs, kSteps, kGroups,
                                    kVersions, kLanguages}));
    // Four versions are recorded and languages has none, yet its three languages are stored.
    EXPECT_EQ(queryRows(database, "select name || '=' || version from versions order by id"),
              (Rows{"libraries=t1", "progs=p1", "frequences=f1", "groups=g1"}));
    EXPECT_EQ(queryRows(database, "select id from languages order by rowid"),
              (Rows{"1", "2", "3"}));
}

} // namespace
