// Where both programs look for the workspace and the link port, from their environment.

#include "link/link_protocol.h"
#include "link/workspace.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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

} // namespace
