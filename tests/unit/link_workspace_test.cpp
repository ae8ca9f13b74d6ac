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
