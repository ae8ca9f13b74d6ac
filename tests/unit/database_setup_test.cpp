// The local database file: the copy into the workspace, the schema check that runs at every
// start, and the access objects the catalogue load relies on.

#include "app/core/store/database.h"
#include "app/core/store/database_recovery.h"
#include "app/core/store/schema.h"
#include "app/core/store/workspace_setup.h"

#include "support/catalogue_service.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace zorvane;
namespace fs = std::filesystem;
using test::TempDir;

// Plain SQLite access, independent of the code under test.
class RawDb {
public:
    // Opens the file with sqlite3_open, which creates it when it does not exist. This lets the
    // tests build files of their own shape and inspect what the code under test left behind. Any
    // failure to open throws.
    explicit RawDb(const fs::path& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.string());
    }
    ~RawDb() { sqlite3_close(db_); }
    // Copying is deleted so that two objects never close the same connection handle in their
    // destructors.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs every statement in the text, separated by semicolons, through sqlite3_exec. On failure
    // it frees SQLite's message buffer and throws with that message, or with "?" when SQLite gave
    // none.
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }
    // Every row as its fields joined by "|".
    std::vector<std::string> rows(const std::string& sql) {
        // Only the first statement of the text is prepared. Stepping goes on while rows come back,
        // so the result holds the rows in the order the query yields them.
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c)
                    row += '|';
                const auto* text = sqlite3_column_text(st, c);
                // A NULL field is written as the text NULL, so it stays distinct from empty text.
                // A row (1, 'first', NULL) reads as "1|first|NULL", while an empty string leaves
                // nothing between the bars.
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            out.push_back(row);
        }
        sqlite3_finalize(st);
        return out;
    }
    // Leaves out names starting with sqlite_, such as the sqlite_sequence table that an
    // AUTOINCREMENT column brings, so the set holds only the tables the code created.
    std::set<std::string> tables() {
        const auto names =
            rows("select name from sqlite_master where type='table' and name not like 'sqlite_%'");
        return {names.begin(), names.end()};
    }
    // Gives each column as name, declared type, not-null flag and primary-key position, in table
    // order, in the format kTables uses; an integer NOT NULL primary key reads as "id INTEGER 1
    // 1". The table name is pasted into the query text, so it must be a plain name without quotes.
    std::vector<std::string> columns(const std::string& table) {
        return rows("select name || ' ' || type || ' ' || \"notnull\" || ' ' || pk from "
                    "pragma_table_info('" +
                    table + "')");
    }

private:
    sqlite3* db_ = nullptr;
};

// The shape every table should have after the schema script, in the format of RawDb::columns.
// Being a std::map, it iterates by table name rather than in the script's order. The tests compare
// sets of names and each table's own column list, so that order does not matter.
const std::map<std::string, std::vector<std::string>> kTables{
    {"versions", {"id INTEGER 1 1", "name TEXT 1 0", "version TEXT 1 0"}},
    {"progs", {"id INTEGER 1 1", "lib_id INTEGER 1 0"}},
    {"my_groups",
     {"id INTEGER 1 0", "prog_id INTEGER 0 0", "name TEXT 0 0", "name1 TEXT 0 0",
      "description TEXT 0 0"}},
    {"my_frequences",
     {"id INTEGER 1 1", "my_group_id INTEGER 1 0", "value INTEGER 1 0", "duration INTEGER 1 0",
      "order_id INTEGER 1 0"}},
    {"libraries", {"id INTEGER 1 0", "value TEXT 1 0", "lang_id INTEGER 1 0"}},
    {"languages", {"id INTEGER 1 0", "value TEXT 1 0"}},
    {"groups",
     {"prog_id INTEGER 1 0", "id INTEGER 1 0", "lib_id1 INTEGER 1 0", "lib_id2 INTEGER 1 0",
      "lib_id3 INTEGER 1 0"}},
    {"frequences",
     {"id INTEGER 1 1", "value TEXT 0 0", "group_id INTEGER 0 0", "duration INTEGER 0 0",
      "order_id INTEGER 0 0"}},
};

// The script is compared as exact text, tabs and back-quotes included, so any change to its
// wording fails here. BEGIN, the eight CREATE TABLE IF NOT EXISTS statements and COMMIT make the
// ten statements, with no line breaks between them.
TEST(Schema, TheScriptIsTheTenStatementsOnOneLine) {
    const QString expected = QStringLiteral(
        "BEGIN TRANSACTION;"
        "CREATE table IF NOT EXISTS `versions` (  `id`\tINTEGER NOT NULL PRIMARY KEY "
        "AUTOINCREMENT UNIQUE,  `name`\tTEXT NOT NULL,  `version`\tTEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS \"progs\" (  `id`\tINTEGER NOT NULL,  `lib_id`\tINTEGER NOT "
        "NULL,  PRIMARY KEY(`id`));"
        "CREATE TABLE IF NOT EXISTS \"my_groups\" (  `id`\tINTEGER NOT NULL,  `prog_id`\tINTEGER,  "
        "`name`\tTEXT,  `name1`\tTEXT,  `description`\tTEXT);"
        "CREATE TABLE IF NOT EXISTS \"my_frequences\" (  `id`\tINTEGER NOT NULL PRIMARY KEY "
        "AUTOINCREMENT UNIQUE,  `my_group_id`\tINTEGER NOT NULL,  `value`\tINTEGER NOT NULL,  "
        "`duration`\tINTEGER NOT NULL,  `order_id`\tINTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS \"libraries\" (  `id`\tINTEGER NOT NULL,  `value`\tTEXT NOT "
        "NULL,  `lang_id`\tINTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS \"languages\" (  `id`\tINTEGER NOT NULL,  `value`\tTEXT NOT "
        "NULL);"
        "CREATE TABLE IF NOT EXISTS \"groups\" (  `prog_id`\tINTEGER NOT NULL,  `id`\tINTEGER NOT "
        "NULL,  `lib_id1`\tINTEGER NOT NULL,  `lib_id2`\tINTEGER NOT NULL,  `lib_id3`\tINTEGER "
        "NOT NULL);"
        "CREATE TABLE IF NOT EXISTS \"frequences\" (  `id`\tINTEGER NOT NULL,  `value`\tTEXT,  "
        "`group_id`\tINTEGER,  `duration`\tINTEGER,  `order_id`\tINTEGER,  PRIMARY KEY(`id`));"
        "COMMIT;");
    EXPECT_EQ(schemaScript(), expected);
}

TEST(Schema, AnEmptyFileGetsAllEightTables) {
    const TempDir dir;
    // The file does not exist yet; opening it through Database creates it empty.
    const fs::path file = dir.path() / "system.dll";
    {
        Database db(QString::fromStdString(file.string()));
        createMissingTables(db);
        // No transaction is left open once the script's COMMIT has run.
        EXPECT_FALSE(db.inTransaction());
    }
    // The inner block has already closed the Database before this raw connection reads the file.
    RawDb raw(file);
    std::set<std::string> names;
    for (const auto& [table, columns] : kTables) {
        names.insert(table);
        EXPECT_EQ(raw.columns(table), columns) << table;
    }
    // The set of names must equal the eight exactly, so no extra table was made.
    EXPECT_EQ(raw.tables(), names);
}

TEST(Schema, AddsOnlyTheMissingTablesAndKeepsTheRest) {
    const TempDir dir;
    const fs::path file = dir.path() / "system.dll";
    {
        // The old file is built with raw SQL so that its tables differ from the script: progs has
        // other columns, the user tables are absent, and some tables already hold rows.
        RawDb raw(file);
        // An older file: no user tables, and a "progs" of another shape.
        raw.exec("create table versions (id integer primary key autoincrement, name text, "
                 "version text);"
                 "insert into versions (name, version) values ('progs', 'v1');"
                 "create table progs (id integer, title text, extra blob);"
                 "insert into progs values (1, 'first', null);"
                 "create table libraries (id integer, value text, lang_id integer);"
                 "insert into libraries values (326, '97', 1);"
                 "create table languages (id integer, value text);"
                 "create table groups (prog_id, id, lib_id1, lib_id2, lib_id3);"
                 "insert into groups values (1, 101, 501, 5001, 6001);"
                 "create table frequences (id integer primary key, value text, group_id, "
                 "duration, order_id);");
    }
    {
        Database db(QString::fromStdString(file.string()));
        createMissingTables(db);
        createMissingTables(db); // every start runs it again
    }
    RawDb raw(file);
    std::set<std::string> names;
    for (const auto& entry : kTables)
        names.insert(entry.first);
    // Only my_groups and my_frequences were added. CREATE TABLE IF NOT EXISTS skips every table
    // already present, whatever its columns.
    EXPECT_EQ(raw.tables(), names);
    EXPECT_EQ(raw.columns("my_groups"), kTables.at("my_groups"));
    EXPECT_EQ(raw.columns("my_frequences"), kTables.at("my_frequences"));
    // progs keeps its own three columns: an existing table is not altered to the script's shape.
    EXPECT_EQ(raw.columns("progs"),
              (std::vector<std::string>{"id INTEGER 0 0", "title TEXT 0 0", "extra BLOB 0 0"}));
    // The rows already in the file survive both runs unchanged.
    EXPECT_EQ(raw.rows("select * from progs"), std::vector<std::string>{"1|first|NULL"});
    EXPECT_EQ(raw.rows("select * from versions"), std::vector<std::string>{"1|progs|v1"});
    EXPECT_EQ(raw.rows("select * from libraries"), std::vector<std::string>{"326|97|1"});
    EXPECT_EQ(raw.rows("select * from groups"), std::vector<std::string>{"1|101|501|5001|6001"});
}

TEST(Schema, AFailingScriptThrowsAndLeavesNothingHalfDone) {
    const TempDir dir;
    const fs::path file = dir.path() / "system.dll";
    {
        // SQLite does not let a table share a name with an index. So CREATE TABLE progs fails
        // after versions has already been created inside the script's transaction.
        RawDb raw(file);
        // An index named like a table the script creates after "versions".
        raw.exec("create table t (x); create index progs on t (x);");
    }
    Database db(QString::fromStdString(file.string()));
    // The failure surfaces as DatabaseError.
    EXPECT_THROW(createMissingTables(db), DatabaseError);
    // The failed transaction is rolled back rather than left open; otherwise the next statement on
    // this connection would run inside it.
    EXPECT_FALSE(db.inTransaction());
    db.exec(QStringLiteral("insert into t values (1)")); // the connection still works
    RawDb raw(file);
    // Only t remains: versions, created earlier in the same transaction, was undone with the rest.
    EXPECT_EQ(raw.tables(), (std::set<std::string>{"t"}));
    EXPECT_EQ(raw.rows("select * from t"), std::vector<std::string>{"1"});
}

TEST(Database, ReadsWholeTablesInIdOrderWithFieldsByAnyCase) {
    const TempDir dir;
    Database db(QString::fromStdString((dir.path() / "system.dll").string()));
    // The rows go in out of id order. Two of them share id 326, and one of those holds a NULL
    // value.
    db.exec(QStringLiteral("create table libraries (id integer, value text, lang_id integer);"
                           "insert into libraries values (327, '2', 1), (326, null, 2), "
                           "(326, '1', 1)"));
    std::vector<QString> rows;
    // TableReader walks the whole table. field looks a column up by name in any letter case, so
    // Id, LANG_ID and Value all find their columns.
    for (TableReader t(db, QStringLiteral("libraries")); !t.atEnd(); t.next())
        rows.push_back(t.field(QStringLiteral("Id")) + '/' + t.field(QStringLiteral("LANG_ID")) +
                       '/' + t.field(QStringLiteral("Value")));
    ASSERT_EQ(rows.size(), 3u);
    // Ordered by id, 327 comes last. The two 326 rows may come in either order, so the check below
    // accepts the NULL row in either place.
    EXPECT_EQ(rows[2], QStringLiteral("327/1/2"));
    EXPECT_TRUE(rows[0] == QStringLiteral("326/2/") || rows[1] == QStringLiteral("326/2/"))
        << "a NULL reads as the empty text";

    // A column that does not exist throws DatabaseError, even on a reader that has not stepped.
    TableReader empty(db, QStringLiteral("libraries"));
    EXPECT_THROW(empty.column(QStringLiteral("Missing")), DatabaseError);
}

TEST(Database, ATransactionIsUndoneUnlessCommitted) {
    const TempDir dir;
    Database db(QString::fromStdString((dir.path() / "system.dll").string()));
    db.exec(QStringLiteral("create table progs (id integer primary key, lib_id integer);"
                           "insert into progs values (1, 401)"));
    // Counts rows through a prepared Statement on the same connection, so it sees whatever the
    // transaction state leaves visible.
    auto count = [&] {
        Statement st = db.prepare(QStringLiteral("select count(*) from progs"));
        st.step();
        return st.text(0);
    };
    {
        // A Transaction left without a commit is rolled back when it goes out of scope.
        Transaction tx(db);
        db.exec(QStringLiteral("delete from progs"));
        // The values are bound to the named parameters in order: :id gets 2 and :lib_id gets 402.
        db.exec(QStringLiteral("insert into progs (id, lib_id) values (:id, :lib_id)"),
                {QStringLiteral("2"), QStringLiteral("402")});
        EXPECT_TRUE(db.inTransaction());
    }
    EXPECT_FALSE(db.inTransaction());
    // Both the delete and the insert were undone, so the single original row is back.
    EXPECT_EQ(count(), QStringLiteral("1"));
    {
        Transaction tx(db);
        db.exec(QStringLiteral("delete from progs"));
        // commit makes the delete stay after the Transaction is destroyed.
        tx.commit();
    }
    EXPECT_EQ(count(), QStringLiteral("0"));
    // A failing insert reports the database's own message and leaves the statement usable.
    Statement insert = db.prepare(QStringLiteral("insert into progs (id, lib_id) values (?, ?)"));
    // bindAll sets the positional parameters in order; this first insert of id 1 goes in.
    insert.bindAll({QStringLiteral("1"), QStringLiteral("401")});
    insert.execute();
    insert.bindAll({QStringLiteral("1"), QStringLiteral("402")});
    try {
        insert.execute();
        ADD_FAILURE() << "a duplicate key went in";
    } catch (const DatabaseError& e) {
        // The exception's text is SQLite's message for the broken primary key, unchanged.
        EXPECT_STREQ(e.what(), "UNIQUE constraint failed: progs.id");
        // The statement is reset after the failed step so that it can be bound and run again.
        insert.reset();
    }
    insert.bindAll({QStringLiteral("2"), QStringLiteral("402")});
    insert.execute();
    // Ids 1 and 2 are both present, so the count reads 2.
    EXPECT_EQ(count(), QStringLiteral("2"));
}

TEST(WorkspaceSetup, CopiesTheShippedDatabaseOnceAndNeverOverwritesIt) {
    const TempDir dir;
    const fs::path shipped = dir.path() / "shipped.dll";
    const fs::path copy = dir.path() / "system.dll";
    const QString shippedName = QString::fromStdString(shipped.string());
    const QString copyName = QString::fromStdString(copy.string());

    // With no shipped file, the call returns false and creates nothing.
    EXPECT_FALSE(ensureDatabaseCopy(shippedName, copyName)) << "nothing to copy";
    EXPECT_FALSE(fs::exists(copy));

    test::writeFile(shipped, "first release");
    // The shipped file is made read-only, so the test can show that the copy's permissions are not
    // taken from it.
    fs::permissions(shipped, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(ensureDatabaseCopy(shippedName, copyName));
    EXPECT_EQ(test::readFile(copy), "first release");
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none)
        << "the copy must be writable even when the shipped file is not";

    // Write permission is given back only so that the test can change the shipped file.
    fs::permissions(shipped, fs::perms::owner_write, fs::perm_options::add);
    test::writeFile(shipped, "second release");
    // The call still returns true because a copy exists. Its text stays the first one, since an
    // existing copy is never replaced.
    EXPECT_TRUE(ensureDatabaseCopy(shippedName, copyName));
    EXPECT_EQ(test::readFile(copy), "first release");
}

TEST(DatabaseRecovery, ADamagedFileGoesAsideWithItsJournalUnderAFreeName) {
    TempDir dir;
    const fs::path shipped = dir.path() / "shipped.dll";
    {
        // The shipped database is made by the schema script, so it has every table and column.
        Database db(QString::fromStdString(shipped.string()));
        createMissingTables(db);
    }
    const fs::path file = dir.path() / "system.dll";
    const QString filePath = QString::fromStdString(file.string());
    {
        // The workspace file gets user tables with fewer columns than the script's, plus one
        // program and one step.
        RawDb db(file);
        db.exec("CREATE TABLE my_groups (id INTEGER NOT NULL, prog_id INTEGER, name TEXT);"
                "INSERT INTO my_groups VALUES (10003, 4, 'Kept');"
                "CREATE TABLE my_frequences (id INTEGER PRIMARY KEY, my_group_id INTEGER, "
                "value INTEGER, duration INTEGER, order_id INTEGER);"
                "INSERT INTO my_frequences VALUES (1, 10003, 10, 60, 1);");
    }
    // No valid header: SQLite leaves it be.
    const std::string journal("\0left by a crash", 16);
    // The journal string is built with an explicit length of 16 because it starts with a NUL byte.
    // Built from the character pointer alone, it would stop at that byte.
    test::writeFile(dir.path() / "system.dll-journal", journal);
    // A file already holding the day's set-aside name forces the next free name, which has -2
    // appended.
    test::writeFile(dir.path() / "system.dll.damaged-2026-03-05", "an earlier one");

    // The damaged file is moved aside under the file name followed by .damaged- and the given day,
    // and its journal goes with it. A new file is then made from the shipped one, with the user
    // rows carried over.
    const DatabaseRecovery recovery = replaceDamagedDatabase(
        filePath, QString::fromStdString(shipped.string()), QDate(2026, 3, 5));
    const fs::path aside = dir.path() / "system.dll.damaged-2026-03-05-2";
    EXPECT_EQ(recovery.setAsideAs.toStdString(), aside.string());
    EXPECT_TRUE(fs::exists(aside));
    // The journal now sits beside the set-aside file, with its bytes unchanged.
    EXPECT_EQ(test::readFile(fs::path(aside.string() + "-journal")), journal);
    EXPECT_FALSE(fs::exists(dir.path() / "system.dll-journal"))
        << "it would be played back into the new file";
    // The earlier set-aside file keeps its content.
    EXPECT_EQ(test::readFile(dir.path() / "system.dll.damaged-2026-03-05"), "an earlier one");

    // The columns it lacked read as empty.
    EXPECT_EQ(recovery.userPrograms, 1);
    // The new file passes SQLite's quick_check.
    RawDb fresh(file);
    EXPECT_EQ(fresh.rows("PRAGMA quick_check"), std::vector<std::string>{"ok"});
    // The kept row has name1 and description as empty text, not NULL, since RawDb would print
    // NULL.
    EXPECT_EQ(fresh.rows("select * from my_groups"), std::vector<std::string>{"10003|4|Kept||"});
    EXPECT_EQ(fresh.rows("select my_group_id, value, duration, order_id from my_frequences"),
              std::vector<std::string>{"10003|10|60|1"});
    Database reopened(filePath);
    // missingColumns and integrityProblems both give an empty text when nothing is wrong.
    EXPECT_EQ(missingColumns(reopened), QString());
    EXPECT_EQ(integrityProblems(filePath), QString());
}

// The check at start runs only where it could find something new: a file never checked, one
// checked on another day, or one changed since, however slightly.
TEST(DatabaseRecovery, TheIntegrityCheckIsDueOnlyForWhatItHasNotSeen) {
    TempDir dir;
    const fs::path file = dir.path() / "system.dll";
    const QString filePath = QString::fromStdString(file.string());
    {
        Database db(filePath);
        createMissingTables(db);
    }
    const QDate today(2026, 3, 5);
    // A file never recorded as checked is due.
    EXPECT_TRUE(integrityCheckDue(filePath, today)) << "never checked";
    recordIntegrityChecked(filePath, today);
    // Once the check is recorded for a day, the file is not due again on that same day.
    EXPECT_FALSE(integrityCheckDue(filePath, today));
    {
        Database reading(filePath);
        EXPECT_EQ(missingColumns(reading), QString());
    }
    // Opening the file and reading its columns leaves it not due, so a plain read does not count
    // as a change.
    EXPECT_FALSE(integrityCheckDue(filePath, today)) << "reading it changes nothing";
    // On the next day it is due again, even though nothing changed.
    EXPECT_TRUE(integrityCheckDue(filePath, today.addDays(1)));

    // A page overwritten in place: the size stays, the time of the change does not.
    const auto modified = fs::last_write_time(file);
    {
        // Six bytes are written over existing content at offset 1024, so the file's size does not
        // change.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(1024);
        f.write("damage", 6);
    }
    // The modification time is moved one second past the old one. This makes the change show even
    // where the file system stores times coarsely.
    fs::last_write_time(file, modified + std::chrono::seconds(1));
    EXPECT_TRUE(integrityCheckDue(filePath, today));
}

} // namespace
