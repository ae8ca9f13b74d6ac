// The HTTP client of the catalogue service against a server on a loopback port.

#include "app/core/sync/service_client.h"

#include "support/catalogue_service.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using namespace zorvane;
using test::LoopbackServer;

// Registered during static initialization, so a Qt application object exists for every test. gtest
// takes ownership of the environment, and the pointer is kept only so that the call runs.
[[maybe_unused]] auto* const qtApplication =
    ::testing::AddGlobalTestEnvironment(new test::QtApplication);

// The smallest usable reply: success true with an empty data object.
void answerJson(const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"success": true, "data": {}})", "application/json");
}

TEST(ServiceClient, GetsThePathWithTheAcceptHeader) {
    LoopbackServer server(answerJson);
    // The base URL ends in a slash here, yet the seen path has a single slash before zorvane.
    ServiceClient client(server.url() + '/');
    const ServiceReply reply = client.get(QStringLiteral("versions"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply.body, QByteArray(R"({"success": true, "data": {}})"));
    EXPECT_FALSE(reply.networkFailed);
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    // get("versions") requests getversions under /zorvane.
    EXPECT_EQ(seen[0].path, "/zorvane/getversions");
    const auto accept = seen[0].headers.equal_range("Accept");
    ASSERT_EQ(std::distance(accept.first, accept.second), 1);
    // The Accept header is sent exactly once, with exactly this value.
    EXPECT_EQ(accept.first->second, "application/json;q=0.9,*/*;q=0.8");
}

TEST(ServiceClient, SendsBackCookiesWithinOneClientOnly) {
    LoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/zorvane/getversions")
            response.set_header("Set-Cookie", "session=ab12; Path=/; HttpOnly");
        answerJson(request, response);
    });
    {
        // This client lives only inside the block, and its second request must carry the cookie
        // set by the reply to its first.
        ServiceClient client(server.url());
        ASSERT_TRUE(client.get(QStringLiteral("versions")));
        ASSERT_TRUE(client.get(QStringLiteral("languages")));
    }
    // A new client starts with no cookies, so its request carries none.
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
    // The redirect codes come with a Location pointing at another path. This shows that the client
    // neither follows the redirect nor uses the body that comes with a non-success status.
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
        const ServiceReply reply = client.get(QStringLiteral("languages"));
        EXPECT_FALSE(reply);
        // The service did answer, so this is not a network failure even though there is no usable
        // body.
        EXPECT_FALSE(reply.networkFailed) << "the service answered";
        // Exactly one request reached the server, so the Location header was not followed.
        EXPECT_EQ(server.paths(), std::vector<std::string>{"/zorvane/getlanguages"})
            << "a redirection must not be followed";
    }
}

TEST(ServiceClient, GivesNothingWhenNobodyListens) {
    // Nobody listens at this URL, so the connection fails and networkFailed is set.
    ServiceClient client(test::closedPortUrl());
    const ServiceReply reply = client.get(QStringLiteral("versions"));
    EXPECT_FALSE(reply);
    EXPECT_TRUE(reply.networkFailed);
}

TEST(ServiceClient, GivesUpOnAServerThatNeverAnswers) {
    const test::SilentListener silent;
    ServiceClient client(silent.url());
    // Short time-outs keep the test brief while the listener never replies.
    client.setTimeouts(500, 700);
    const ServiceReply reply = client.get(QStringLiteral("versions"));
    EXPECT_FALSE(reply);
    EXPECT_TRUE(reply.networkFailed);
}

// A byte every 100 ms: never silent long enough for a time-out that counts silence.
TEST(ServiceClient, ATricklingReplyEndsWithTheTransferTimeOut) {
    const test::TricklingServer server;
    ServiceClient client(server.url());
    // A byte every 100 ms keeps resetting any silence-based timer, so only a limit on the whole
    // transfer can stop this request.
    client.setTimeouts(1000, 1500);
    QElapsedTimer clock;
    clock.start();
    const ServiceReply reply = client.get(QStringLiteral("versions"));
    EXPECT_FALSE(reply);
    EXPECT_TRUE(reply.networkFailed);
    // Ends: at most one connect and one transfer time-out, with room for a slow machine.
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(ServiceClient, AReplyLargerThanTheLimitIsUnusable) {
    // Announced: refused on its header, before anything of its body is held.
    LoopbackServer announced([](const httplib::Request&, httplib::Response& response) {
        // Content-Length announces one byte over the limit, while the provider writes a single
        // brace and then returns false. A refusal therefore has to come from the announced length.
        response.set_content_provider(ServiceClient::kMaxReplyBytes + 1, "application/json",
                                      [](size_t offset, size_t, httplib::DataSink& sink) {
                                          return offset == 0 && sink.write("{", 1);
                                      });
    });
    ServiceClient client(announced.url());
    const ServiceReply big = client.get(QStringLiteral("libraries"));
    EXPECT_FALSE(big);
    // The service answered, so an oversized reply is unusable without being a network failure.
    EXPECT_FALSE(big.networkFailed) << "the service answered";

    // Sent in chunks without a length: refused as it grows past the limit.
    LoopbackServer chunked([](const httplib::Request&, httplib::Response& response) {
        // Writes 1000-byte blocks while offset is below 5000, that is at offsets 0, 1000, 2000,
        // 3000 and 4000, giving 5000 bytes before done().
        response.set_chunked_content_provider("application/json",
                                              [](size_t offset, httplib::DataSink& sink) {
                                                  const std::string block(1000, ' ');
                                                  if (offset < 5000)
                                                      return sink.write(block.data(), block.size());
                                                  sink.done();
                                                  return true;
                                              });
    });
    ServiceClient limited(chunked.url());
    limited.setMaxReplyBytes(3000);
    // The fourth block passes the 3000-byte limit, so the reply is refused.
    EXPECT_FALSE(limited.get(QStringLiteral("libraries")));
    limited.setMaxReplyBytes(5000);
    // The limit is inclusive: a 5000-byte body passes a 5000-byte limit.
    EXPECT_TRUE(limited.get(QStringLiteral("libraries"))) << "exactly at the limit";
}

TEST(ServiceClient, ABodyIsDecodedByItsDeclaredCharset) {
    const QByteArray json = QString::fromUtf8(R"({"name": "Русский ё"})").toUtf8();
    // The Windows-1251 case below expects these bytes to decode to json.
    const QByteArray cp1251 = "{\"name\": \"\xD0\xF3\xF1\xF1\xEA\xE8\xE9 \xB8\"}";
    // A byte-order mark FF FE, followed by the string's 16-bit units as they lie in memory.
    const QByteArray utf16le = [&] {
        QByteArray out("\xFF\xFE");
        const QString text = QString::fromUtf8(json);
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return out;
    }();
    struct Case {
        const char* what;
        QByteArray body;
        QByteArray contentType;
        std::optional<QByteArray> text;
    };
    const Case cases[] = {
        {"no charset", json, "application/json", json},
        {"no content type", json, "", json},
        {"UTF-8 mark, no charset", "\xEF\xBB\xBF" + json, "application/json", json},
        {"UTF-8 mark, declared", "\xEF\xBB\xBF" + json, "application/json; charset=utf-8", json},
        {"quoted, upper case", json, "application/json;Charset=\"UTF-8\"", json},
        {"Windows-1251", cp1251, "application/json; charset=windows-1251", json},
        {"UTF-16 with its mark", utf16le, "text/plain; charset=UTF-16", json},
        {"unknown charset", json, "application/json; charset=x-no-such-thing", std::nullopt},
        {"not ASCII", "{\"name\": \"\xFF\"}", "application/json; charset=us-ascii", std::nullopt},
    };
    // replyText returns UTF-8 bytes or nothing. A missing charset or content type means UTF-8, and
    // a leading UTF-8 mark is dropped. The charset parameter is matched regardless of case or
    // quotes. An unknown charset, or a byte invalid in the declared one, gives no text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(replyText(c.body, c.contentType), c.text);
    }

    // And as it comes over the wire.
    LoopbackServer server([&](const httplib::Request&, httplib::Response& response) {
        response.set_content(cp1251.toStdString(), "application/json; charset=windows-1251");
    });
    ServiceClient client(server.url());
    // body holds the decoded text, so the Windows-1251 reply arrives as the UTF-8 json.
    EXPECT_EQ(client.get(QStringLiteral("languages")).body, json);
}

} // namespace
