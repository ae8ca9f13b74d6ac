// Where both programs look for the workspace and the link port, from their environment.

#include "link/link_protocol.h"
#include "link/workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Workspace, FollowsTempElseTheUserDataFolder) {
    struct Case {
        std::optional<std::string> temp;
        std::optional<std::string> xdg;
        QString expected;
    };
    const QString home = QDir::homePath();
    const Case cases[] = {
        {"/data/t", "/xdg", "/data/t/zorvane5/"},
        {"/data/t/", "/xdg", "/data/t/zorvane5/"},
        {"", "/xdg", "/xdg/zorvane5/"},
        {std::nullopt, "/xdg", "/xdg/zorvane5/"},
        {std::nullopt, std::nullopt, home + "/.local/share/zorvane5/"},
    };
    for (const Case& c : cases) {
        ScopedEnv temp("temp", c.temp);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(zorvane::link::workspaceFolder(), c.expected)
            << "temp=" << c.temp.value_or("(unset)") << " xdg=" << c.xdg.value_or("(unset)");
    }
    ScopedEnv temp("temp", "/w");
    EXPECT_EQ(zorvane::link::exchangeFilePath(zorvane::link::workspaceFolder()),
              QStringLiteral("/w/zorvane5/stream.ini"));
}

TEST(LinkPort, SevenUnlessTheEnvironmentNamesAValidPort) {
    const std::pair<std::optional<std::string>, quint16> cases[] = {
        {std::nullopt, 7}, {"17007", 17007}, {"65535", 65535}, {"0", 7},
        {"65536", 7},      {"abc", 7},       {"", 7},          {"-5", 7},
    };
    for (const auto& [value, expected] : cases) {
        ScopedEnv port("ZORVANE_LINK_PORT", value);
        EXPECT_EQ(zorvane::link::linkPort(), expected) << value.value_or("(unset)");
    }
}

TEST(Workspace, IsCreatedForThisUserOnly) {
    QTemporaryDir temp;
    const QString base = temp.path() + QStringLiteral("/");
    using zorvane::link::prepareWorkspaceFolder;
    using zorvane::link::WorkspaceStatus;

    // The folder named by `temp` must exist; the data folder's parents are made as needed.
    EXPECT_EQ(prepareWorkspaceFolder(base + QStringLiteral("absent/zorvane5/"), false),
              WorkspaceStatus::NotCreated);
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("absent")));
    const QString deep = base + QStringLiteral("home/.local/share/zorvane5/");
    EXPECT_EQ(prepareWorkspaceFolder(deep, true), WorkspaceStatus::Ready);
    // Owner bits 0x7000, group 0x0070, others 0x0007: 0700.
    EXPECT_EQ(int(QFileInfo(deep).permissions()) & 0x7077, 0x7000);
    EXPECT_EQ(prepareWorkspaceFolder(deep, true), WorkspaceStatus::Ready) << "once more";

    // A folder of this user left open by an older version is closed to others.
    const QString open = base + QStringLiteral("open/");
    ASSERT_TRUE(QDir().mkpath(open));
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    EXPECT_EQ(prepareWorkspaceFolder(open, false), WorkspaceStatus::Ready);
    EXPECT_EQ(int(QFileInfo(open).permissions()) & 0x7077, 0x7000);

    // A file where the folder should be is no workspace.
    QFile file(base + QStringLiteral("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(prepareWorkspaceFolder(base + QStringLiteral("file/"), false),
              WorkspaceStatus::NotCreated);
}

TEST(Workspace, OfAnotherUserIsRefused) {
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    QTemporaryDir temp;
    const QString foreign = temp.path() + QStringLiteral("/foreign/");
    ASSERT_TRUE(QDir().mkpath(foreign));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 4242, 4242), 0);
    EXPECT_EQ(zorvane::link::prepareWorkspaceFolder(foreign, false),
              zorvane::link::WorkspaceStatus::OtherOwner);
    EXPECT_EQ(QFileInfo(foreign).ownerId(), 4242u) << "left as it was";
}

} // namespace

namespace {

using zorvane::link::WorkspaceStatus;

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void write(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(Workspace, ALinkOrAFolderOthersCanChangeAboveIsRefused) {
    QTemporaryDir temp;
    const QString base = temp.path() + QStringLiteral("/");
    using zorvane::link::prepareWorkspaceFolder;

    // A link at the workspace's name, even to a folder of this user's, is no workspace; the
    // folder it leads to is left as it was.
    const QString elsewhere = base + QStringLiteral("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(elsewhere, base + QStringLiteral("zorvane5")));
    QString detail;
    EXPECT_EQ(prepareWorkspaceFolder(base + QStringLiteral("zorvane5/"), false, &detail),
              WorkspaceStatus::Link);
    EXPECT_EQ(detail, elsewhere);
    EXPECT_EQ(modeOf(elsewhere), mode_t(0755));
    EXPECT_TRUE(zorvane::link::workspaceRefusedText(WorkspaceStatus::Link, base, detail)
                    .contains(elsewhere));

    // Below a folder anyone may change, the workspace could be renamed away and replaced;
    // below one with the sticky bit (as /tmp), only its owner may move it. A folder writable
    // for a group is open to others unless the group is the user's own (root's, here), as
    // systems with a group per user and the mask 002 make every folder.
    const bool root = ::getuid() == 0;
    const struct {
        mode_t parentMode;
        bool sharedGroup;
        WorkspaceStatus expected;
    } cases[] = {{0777, false, WorkspaceStatus::OpenToOthers},
                 {0775, true, WorkspaceStatus::OpenToOthers},
                 {0775, false, WorkspaceStatus::Ready},
                 {01777, false, WorkspaceStatus::Ready},
                 {0755, false, WorkspaceStatus::Ready}};
    for (const auto& c : cases) {
        // Another group, and the user's own group alone, are set up as root only.
        if (c.parentMode == 0775 && !root)
            continue;
        const QString parent = base + QStringLiteral("parent%1%2")
                                          .arg(c.parentMode, 0, 8)
                                          .arg(c.sharedGroup ? "-shared" : "");
        ASSERT_TRUE(QDir().mkpath(parent));
        ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), c.parentMode), 0);
        if (c.sharedGroup) {
            ASSERT_EQ(::chown(QFile::encodeName(parent).constData(), uid_t(-1), 4243), 0);
        }
        detail.clear();
        EXPECT_EQ(prepareWorkspaceFolder(parent + QStringLiteral("/zorvane5/"), false, &detail),
                  c.expected)
            << std::oct << c.parentMode << " " << c.sharedGroup;
        if (c.expected == WorkspaceStatus::OpenToOthers) {
            EXPECT_EQ(detail, parent);
        }
    }
}

TEST(WorkspaceFiles, AreReachedThroughTheFolderOpenedFirst) {
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/zorvane5");
    ASSERT_EQ(zorvane::link::prepareWorkspaceFolder(folder + QStringLiteral("/"), false),
              WorkspaceStatus::Ready);
    ASSERT_TRUE(zorvane::link::replaceFile(folder + QStringLiteral("/a"), "first"));
    // Someone swaps the folder for a link once it is open: what follows still goes to the
    // folder that was opened, not where the link leads.
    const QString other = temp.path() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QDir().rename(folder, temp.path() + QStringLiteral("/moved")));
    ASSERT_TRUE(QFile::link(other, folder));
    ASSERT_TRUE(zorvane::link::replaceFile(folder + QStringLiteral("/a"), "second"));
    EXPECT_EQ(bytesOf(temp.path() + QStringLiteral("/moved/a")), QByteArray("second"));
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/a")));
}

TEST(WorkspaceFiles, NeverFollowALink) {
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/");
    const QString target = temp.path() + QStringLiteral("/target");
    write(target, "the target\n", 0644);
    const QString name = folder + QStringLiteral("entry");
    ASSERT_TRUE(QFile::link(target, name));
    using namespace zorvane::link;

    QFile file;
    QString error;
    EXPECT_FALSE(openForReading(file, name, &error));
    EXPECT_FALSE(error.isEmpty());

    // Appending sets the link aside and starts a file of this user's alone.
    ASSERT_TRUE(openForAppending(file, name, &error)) << error.toStdString();
    file.write("line\n");
    file.close();
    EXPECT_EQ(bytesOf(target), QByteArray("the target\n"));
    EXPECT_EQ(modeOf(target), mode_t(0644));
    EXPECT_EQ(modeOf(name), mode_t(0600));
    EXPECT_EQ(bytesOf(name), QByteArray("line\n"));
    const QStringList aside = QDir(folder).entryList({QStringLiteral("entry.refused-*")},
                                                     QDir::AllEntries | QDir::System);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFileInfo(folder + aside.first()).isSymLink());

    // A whole file replaces the link itself, also one that leads nowhere.
    for (const QString& to : {target, folder + QStringLiteral("gone/x")}) {
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(to, name));
        ASSERT_TRUE(replaceFile(name, "new"));
        EXPECT_FALSE(QFileInfo(name).isSymLink());
        EXPECT_EQ(bytesOf(name), QByteArray("new"));
    }
    EXPECT_EQ(bytesOf(target), QByteArray("the target\n"));

    // A file of ours open to others is closed to them on the open file.
    write(name, "old\n", 0666);
    ASSERT_TRUE(openForAppending(file, name));
    file.close();
    EXPECT_EQ(modeOf(name), mode_t(0600));
}

TEST(WorkspaceFiles, RefuseWhatIsNoPlainFileOfTheirUser) {
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/");
    using namespace zorvane::link;
    // A pipe would hold a reader up for as long as nobody writes to it.
    const QString pipe = folder + QStringLiteral("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QFile file;
    EXPECT_FALSE(openForReading(file, pipe));
    // A second name of a file elsewhere may be read (backups make them), but appending to it
    // would write into that file: the name is set aside, and a new file takes it.
    const QString original = folder + QStringLiteral("original");
    write(original, "x");
    const QString second = folder + QStringLiteral("second");
    ASSERT_EQ(
        ::link(QFile::encodeName(original).constData(), QFile::encodeName(second).constData()), 0);
    EXPECT_TRUE(openForReading(file, second));
    file.close();
    EXPECT_FALSE(setAsideIfUnsafe(second));
    ASSERT_TRUE(openForAppending(file, second));
    file.write("appended");
    file.close();
    EXPECT_EQ(bytesOf(original), QByteArray("x"));
    EXPECT_EQ(bytesOf(second), QByteArray("appended"));

    // A name already taken by an earlier set-aside gets a number.
    QStringList names;
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(QFile::link(original, folder + QStringLiteral("entry")));
        const std::optional<RefusedEntry> link = setAsideIfUnsafe(folder + QStringLiteral("entry"));
        ASSERT_TRUE(link);
        names << link->setAsideAs;
    }
    EXPECT_EQ(names.at(1), names.at(0) + QStringLiteral("-2"));
    EXPECT_EQ(bytesOf(original), QByteArray("x"));
}

} // namespace
