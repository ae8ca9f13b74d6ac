// The HTTP client of the catalogue service against a server on a loopback port.

#include "app/sync/service_client.h"

#include "support/catalogue_service.h"

#include <gtest/gtest.h>

namespace {

using namespace zorvane;
using test::LoopbackServer;

[[maybe_unused]] auto* const qtApplication =
    ::testing::AddGlobalTestEnvironment(new test::QtApplication);

void answerJson(const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"success": true, "data": {}})", "application/json");
}

TEST(ServiceClient, GetsThePathWithTheAcceptHeader) {
    LoopbackServer server(answerJson);
    ServiceClient client(server.url() + '/');
    const auto body = client.get(QStringLiteral("versions"));
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, QByteArray(R"({"success": true, "data": {}})"));
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/zorvane/getversions");
    const auto accept = seen[0].headers.equal_range("Accept");
    ASSERT_EQ(std::distance(accept.first, accept.second), 1);
    EXPECT_EQ(accept.first->second, "application/json;q=0.9,*/*;q=0.8");
}

TEST(ServiceClient, SendsBackCookiesWithinOneClientOnly) {
    LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/zorvane/getversions")
            response.set_header("Set-Cookie", "session=ab12; Path=/; HttpOnly");
        answerJson(request, response);
    });
    {
        ServiceClient client(server.url());
        ASSERT_TRUE(client.get(QStringLiteral("versions")));
        ASSERT_TRUE(client.get(QStringLiteral("languages")));
    }
    ServiceClient another(server.url());
    ASSERT_TRUE(another.get(QStringLiteral("progs")));

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].headers.count("Cookie"));
    const auto cookie = seen[1].headers.find("Cookie");
    ASSERT_NE(cookie, seen[1].headers.end()) << "the session cookie was not sent back";
    EXPECT_EQ(cookie->second, "session=ab12");
    EXPECT_FALSE(seen[2].headers.count("Cookie")) << "cookies are kept in memory per run";
}

TEST(ServiceClient, GivesNothingForAnythingButASuccessStatus) {
    for (const int status : {500, 404, 302, 301}) {
        SCOPED_TRACE(status);
        LoopbackServer server([&](const httplib::Request& request, httplib::Response& response) {
            if (request.path == "/zorvane/getlanguages") {
                response.status = status;
                response.set_header("Location", "/zorvane/getprogs");
                response.set_content(R"({"success": true, "data": {}})", "application/json");
            } else {
                answerJson(request, response);
            }
        });
        ServiceClient client(server.url());
        EXPECT_FALSE(client.get(QStringLiteral("languages")));
        EXPECT_EQ(server.paths(), std::vector<std::string>{"/zorvane/getlanguages"})
            << "a redirection must not be followed";
    }
}

TEST(ServiceClient, GivesNothingWhenNobodyListens) {
    ServiceClient client(test::closedPortUrl());
    EXPECT_FALSE(client.get(QStringLiteral("versions")));
}

TEST(ServiceClient, GivesUpOnAServerThatNeverAnswers) {
    const test::SilentListener silent;
    ServiceClient client(silent.url());
    client.setTimeouts(500, 700);
    EXPECT_FALSE(client.get(QStringLiteral("versions")));
}

} // namespace
