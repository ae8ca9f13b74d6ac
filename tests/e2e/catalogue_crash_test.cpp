// The program killed in the middle of a refresh of the large catalogue: whenever the kill comes,
// the file is sound at the next open, every table holds either its old or its new content, and
// the user's programs are there; a later run completes the refresh.

#include "link/presence.h"
#include "tools/common/catalogue_version.h"

#include "support/catalogue_service.h"
#include "support/sqlite_rows.h"
#include "support/stray_gateways.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QUdpSocket>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zorvane::test;

[[maybe_unused]] auto* const qtApplication =
    ::testing::AddGlobalTestEnvironment(new zorvane::test::QtApplication);

const char* const kCatalogueTables[] = {"languages", "libraries", "progs", "frequences", "groups"};
const char* const kDataSets[] = {"languages", "libraries", "progs", "frequences", "groups"};

void runTool(const std::string& tool, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZORVANE_BINARY_DIR "/") + QString::fromStdString(tool), args);
    ASSERT_TRUE(p.waitForFinished(120000)) << tool;
    ASSERT_EQ(p.exitCode(), 0) << tool << ": " << p.readAllStandardError().toStdString();
}

// What a table holds, whatever the order of its rows.
std::size_t contentDigest(const fs::path& file, const std::string& table) {
    std::vector<std::string> rows = queryRows(file, "select * from " + table);
    std::sort(rows.begin(), rows.end());
    std::string all;
    for (const std::string& row : rows)
        all += row + '\n';
    return std::hash<std::string>{}(all);
}

std::map<std::string, std::size_t> catalogueDigests(const fs::path& file) {
    std::map<std::string, std::size_t> out;
    for (const char* table : kCatalogueTables)
        out[table] = contentDigest(file, table);
    return out;
}

std::vector<std::string> userRows(const fs::path& file) {
    std::vector<std::string> rows = queryRows(file, "select * from my_groups order by rowid");
    for (const std::string& row : queryRows(file, "select * from my_frequences order by id"))
        rows.push_back(row);
    return rows;
}

QString freePort() {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return QString::number(socket.localPort());
}

TEST(CatalogueCrash, AKillPartWayLeavesEveryTableOldOrNewAndTheNextRunCompletes) {
    TempDir dir;
    const fs::path large = dir.path() / "large";
    fs::create_directory(large);
    ASSERT_NO_FATAL_FAILURE(
        runTool("catalogue-generator", {QString::fromStdString(large.string())}));
    // What a whole refresh stores: the program's own load into an empty file.
    const fs::path refreshed = dir.path() / "refreshed.dll";
    ASSERT_NO_FATAL_FAILURE(
        runTool("make-shipped-db", {QString::fromStdString(large.string()),
                                    QString::fromStdString(refreshed.string())}));

    const fs::path workspace = dir.path() / "temp" / "zorvane5";
    const fs::path file = workspace / "system.dll";
    fs::create_directories(workspace);
    fs::copy_file(fs::path(ZORVANE_BINARY_DIR) / "system.dll", file);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    queryRows(file, "insert into my_groups values (10000, 4, 'Мой', 'М', 'Утро'), "
                    "(10001, 4, 'Второй', '', '')");
    queryRows(file, "insert into my_frequences values (null, 10000, 15, 300, 1), "
                    "(null, 10001, 20, 60, 1)");
    const auto before = catalogueDigests(file);
    const auto after = catalogueDigests(refreshed);
    const auto user = userRows(file);
    for (const char* table : {"libraries", "frequences", "groups"})
        ASSERT_NE(before.at(table), after.at(table)) << table << " would not change";

    CatalogueServiceProcess service(large, dir.path() / "service.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), QString::fromStdString((dir.path() / "temp").string()));
    env.insert(QStringLiteral("ZORVANE_SERVICE_URL"), service.url());
    env.insert(QStringLiteral("ZORVANE_LINK_PORT"), freePort());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto start = [&](QProcess& zorvane) {
        zorvane.setProcessEnvironment(env);
        zorvane.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
        ASSERT_TRUE(zorvane.waitForStarted());
    };
    const fs::path journal = workspace / "system.dll-journal";
    // The gateway the first Zorvane started serves every round; it goes with the test, also
    // when a check fails.
    const GatewayGuard gateway(QString::fromStdString(workspace.string()) + '/');

    // Round n kills at the n-th write transaction seen; each round's restart goes on where the
    // last one was cut off, so the kills fall into different data sets.
    int killedInsideATransaction = 0;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess zorvane;
        ASSERT_NO_FATAL_FAILURE(start(zorvane));
        int seen = 0;
        bool wasThere = false;
        while (zorvane.state() == QProcess::Running) {
            const bool there = fs::exists(journal);
            if (there && !wasThere && ++seen == round) {
                ::kill(pid_t(zorvane.processId()), SIGKILL);
                break;
            }
            wasThere = there;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(zorvane.waitForFinished(30000));
        if (fs::exists(journal))
            ++killedInsideATransaction;

        EXPECT_EQ(queryRows(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        const auto now = catalogueDigests(file);
        for (const char* table : kCatalogueTables)
            EXPECT_TRUE(now.at(table) == before.at(table) || now.at(table) == after.at(table))
                << table << " holds a mix";
        EXPECT_EQ(userRows(file), user);
    }
    EXPECT_GE(killedInsideATransaction, 1) << "no kill fell inside a transaction";

    // A run left alone finishes the refresh.
    QProcess zorvane;
    ASSERT_NO_FATAL_FAILURE(start(zorvane));
    std::vector<std::string> versions;
    for (const char* name : kDataSets)
        versions.push_back(std::string(name) + "|" +
                           *zorvane::catalogueFileVersion(large / (std::string(name) + ".json")));
    std::sort(versions.begin(), versions.end());
    const auto recorded = [&] {
        return queryRows(file, "select name, version from versions order by name");
    };
    for (int waited = 0; waited < 1200 && recorded() != versions; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorded(), versions);
    ::kill(pid_t(zorvane.processId()), SIGTERM);
    EXPECT_TRUE(zorvane.waitForFinished(30000));
    EXPECT_EQ(catalogueDigests(file), after);
    EXPECT_EQ(userRows(file), user);
}

} // namespace
