// Version bookkeeping: the local versions against the service's, and how a new version is
// recorded.

#include "app/core/store/database.h"
#include "app/core/store/schema.h"
#include "app/core/sync/catalogue_sync.h"

#include "support/catalogue_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace zorvane;

class Versions : public ::testing::Test {
protected:
    void SetUp() override {
        db = Database(dir.workspace() + QStringLiteral("system.dll"));
        createMissingTables(db);
        // The three local rows get ids 1, 2 and 3 in this order, and the expected rows of table()
        // in the tests depend on it.
        db.exec(QStringLiteral("insert into versions (name, version) values ('progs', 'p1'), "
                               "('groups', 'g1'), ('libraries', 'abc')"));
    }

    // Reads both sides, the service answering with this versions body.
    CatalogueSync& start(const QByteArray& remote) {
        // Replaces any earlier sync, so a reference that an earlier start() returned no longer
        // points at a live object once this runs.
        sync = std::make_unique<CatalogueSync>(
            db, cat, dir.workspace(),
            [remote](const QString& path) -> std::optional<QByteArray> {
                // Only the path "versions" gets a body; any other path gets none, as if the
                // service had nothing there.
                if (path == QStringLiteral("versions"))
                    return remote;
                return std::nullopt;
            },
            [this](const UserMessage& message) { messages << message.text; });
        sync->readVersions();
        return *sync;
    }

    std::vector<std::string> table() {
        std::vector<std::string> rows;
        // Each row comes out as "id|name|version", for example "1|progs|p1", in the order the
        // reader yields them.
        for (TableReader t(db, QStringLiteral("versions")); !t.atEnd(); t.next())
            rows.push_back((t.field(QStringLiteral("id")) + '|' + t.field(QStringLiteral("name")) +
                            '|' + t.field(QStringLiteral("version")))
                               .toStdString());
        return rows;
    }

    test::TempDir dir;
    Database db;
    Catalogue cat;
    std::unique_ptr<CatalogueSync> sync;
    QStringList messages;
};

// Compared with the local rows: groups is equal, progs differs, libraries differs only in case,
// and languages and frequences exist only on the service side.
const QByteArray kRemote = R"({"success": true, "data": {"languages": "l1", "libraries": "ABC",
    "progs": "p2", "groups": "g1", "frequences": "", "main": "5.7"}})";

TEST_F(Versions, EqualOnlyWhenBothSidesHaveTheSameText) {
    CatalogueSync& s = start(kRemote);
    EXPECT_TRUE(s.versionUpToDate(QStringLiteral("groups")));
    EXPECT_FALSE(s.versionUpToDate(QStringLiteral("progs"))) << "different";
    EXPECT_FALSE(s.versionUpToDate(QStringLiteral("libraries"))) << "compared case-sensitively";
    EXPECT_FALSE(s.versionUpToDate(QStringLiteral("languages"))) << "no local version";
    EXPECT_FALSE(s.versionUpToDate(QStringLiteral("other"))) << "on neither side";

    // A second sync whose fetch never answers: the local side is still read, the service side
    // stays empty, and so no name counts as up to date.
    Catalogue offline;
    CatalogueSync withoutService(
        db, offline, dir.workspace(), [](const QString&) { return std::nullopt; },
        [](const UserMessage&) {});
    withoutService.readVersions();
    EXPECT_EQ(offline.localVersions.size(), 3);
    EXPECT_TRUE(offline.serviceVersions.isEmpty());
    EXPECT_FALSE(withoutService.versionUpToDate(QStringLiteral("groups")));
    EXPECT_FALSE(withoutService.newVersionAnnounced());
}

TEST_F(Versions, RecordsAMissingOrChangedVersionAndLeavesAnEqualOne) {
    CatalogueSync& s = start(kRemote);
    // sqlite3_total_changes counts every row written on the connection, so an unchanged count
    // shows that no insert or update ran.
    const int changesBefore = sqlite3_total_changes(db.handle());
    s.recordServiceVersion(QStringLiteral("groups"));
    EXPECT_EQ(sqlite3_total_changes(db.handle()), changesBefore)
        << "an equal version is not written";

    // progs is updated in its own row, so id 1 stays. languages and frequences have no local row
    // and are appended as ids 4 and 5, and frequences keeps the service's text as it is.
    s.recordServiceVersion(QStringLiteral("progs"));
    s.recordServiceVersion(QStringLiteral("languages"));
    s.recordServiceVersion(QStringLiteral("frequences"));
    EXPECT_EQ(table(), (std::vector<std::string>{"1|progs|p2", "2|groups|g1", "3|libraries|abc",
                                                 "4|languages|l1", "5|frequences|"}));
    for (const char* name : {"progs", "groups", "languages", "frequences"})
        EXPECT_TRUE(s.versionUpToDate(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // A version the service did not name cannot be recorded: nothing is written.
    const auto withoutLanguages = QByteArray(R"({"success": true, "data": {"main": "5.7"}})");
    // A fresh catalogue stops the service versions read above from carrying over. start() also
    // replaces the sync, so s must not be used after this.
    cat = Catalogue{};
    CatalogueSync& t = start(withoutLanguages);
    const int before = sqlite3_total_changes(db.handle());
    // libraries has a local row, but this answer names only main, so the call returns false.
    EXPECT_FALSE(t.recordServiceVersion(QStringLiteral("libraries")));
    EXPECT_EQ(sqlite3_total_changes(db.handle()), before);
}

TEST_F(Versions, AFailedStatementIsReportedAndLeavesTheVersionUnrecorded) {
    struct Case {
        const char* trigger;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"before insert", "languages", "Add new versions item to local db error"},
        {"before update", "progs", "update versions item of local db error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        // The trigger aborts every insert on versions, or every update, so the write for the named
        // version fails. languages has no local row and needs an insert; progs goes from p1 to p2
        // and needs an update.
        db.exec(QStringLiteral("create trigger refuse %1 on versions begin select "
                               "raise(abort, 'refused'); end")
                    .arg(QString::fromLatin1(c.trigger)));
        // Each case starts from an empty catalogue and an empty message list, so only this case's
        // report is compared.
        cat = Catalogue{};
        messages.clear();
        CatalogueSync& s = start(kRemote);
        s.recordServiceVersion(QString::fromLatin1(c.name));
        // Each refused statement gives exactly one message, worded for an insert or for an update.
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
        EXPECT_FALSE(s.versionUpToDate(QString::fromLatin1(c.name)))
            << "asked for again at the next load";
        // Dropped before the next case, which creates a trigger with the same name.
        db.exec(QStringLiteral("drop trigger refuse"));
    }
    // Neither refused write changed a row, so the table still holds the three rows from SetUp.
    EXPECT_EQ(table(), (std::vector<std::string>{"1|progs|p1", "2|groups|g1", "3|libraries|abc"}));
}

} // namespace
