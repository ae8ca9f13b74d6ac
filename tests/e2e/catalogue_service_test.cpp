// The reference catalogue service as the program meets it: the real binary on a free loopback
// port, serving a small folder of our own.

#include "tools/common/catalogue_version.h"
#include "tools/common/json_tree.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using zorvane::JsonNode;

// One served data set: its key in the versions reply, the request path that serves it, and the
// file in the catalogue folder it comes from.
struct DataSetCase {
    std::string name;
    std::string path;
    std::string file;
};

// The order here matches the order of keys the versions reply is expected to list before "main".
const std::vector<DataSetCase> kDataSets{
    {"languages", "/zorvane/getlanguages", "languages.json"},
    {"libraries", "/zorvane/getlibraries", "libraries.json"},
    {"progs", "/zorvane/getprogs", "progs.json"},
    {"frequences", "/zorvane/getfrequencesordergroup", "frequences.json"},
    {"groups", "/zorvane/getgroupsorderprogram", "groups.json"},
};

// Truncates any earlier content. A failed open or write leaves the stream bad, which the check
// after the write turns into an exception.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The file is read through the same library call the version checks use, so a test compares the
// service against exactly those bytes.
std::string readFile(const fs::path& path) {
    auto bytes = zorvane::readCatalogueFile(path);
    if (!bytes) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return *bytes;
}

// Whether text has the shape of pattern, where "9" stands for a digit and a lone "9" for a
// run of digits.
bool shapedLike(const std::string& text, const std::string& pattern) {
    // A lone "9" accepts any non-empty run of digits. For example, "8080" passes but "" and "80a"
    // fail.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (pattern == "9") {
        return !text.empty() && std::all_of(text.begin(), text.end(), digit);
    }
    // Any other pattern is matched position by position, so lengths must be equal. For example,
    // "12:34" matches "99:99", while "1a:34" and "12:345" do not.
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == '9' ? !digit(text[i]) : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// A folder with a tiny catalogue, removed with everything in it.
class CatalogueFolder {
public:
    // Creates a fresh uniquely named directory and fills it with five small JSON files, one per
    // entry of kDataSets.
    CatalogueFolder() {
        // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer must be passed
        // and read back afterwards.
        std::string pattern = (fs::temp_directory_path() / "catalogue-service-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        writeFile(path_ / "languages.json", R"({
    "1": {"id": "1", "name": "Русский", "hidden": "0"},
    "2": {"id": "2", "name": "English", "hidden": "0"}
})");
        writeFile(path_ / "libraries.json", R"({
    "1": {"326": "Выбор программ", "401": "Основная"},
    "2": {"326": "Program library", "401": "Basic"}
})");
        writeFile(path_ / "progs.json", R"({
    "1": {"id": "1", "lib_id": "401"},
    "4": {"id": "4", "lib_id": "404"}
})");
        writeFile(path_ / "frequences.json", R"({
    "101": {"7": {"value": 727.5, "duration": 180, "order_id": 1}},
    "102": {"8": {"value": 1.2, "duration": 60, "order_id": 1}}
})");
        writeFile(path_ / "groups.json", R"({
    "1": {"501": {"101": {"lib_id2": "5001", "lib_id3": "6001"},
                  "102": {"lib_id2": "5002", "lib_id3": "6002"}}}
})");
    }
    // Errors are swallowed so the destructor never throws, even if a test has already deleted
    // files or the folder.
    ~CatalogueFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    CatalogueFolder(const CatalogueFolder&) = delete;
    CatalogueFolder& operator=(const CatalogueFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Per-launch settings: extra command-line arguments, the file that receives the service's stderr,
// and whether the child starts with SIGINT ignored.
struct ServiceOptions {
    std::vector<std::string> arguments;
    fs::path log = "/dev/null";
    bool interruptIgnored = false; // as a shell starts a background job
};

// The service process; stopped and reaped when the object goes.
class Service {
public:
    // Starts the service with "--port 0" plus any extra arguments, then blocks until the child's
    // first stdout line arrives. The port is taken from that line. If the line does not have the
    // expected shape, the port stays 0, which callers assert on.
    explicit Service(const fs::path& folder, const ServiceOptions& options = ServiceOptions()) {
        std::vector<std::string> args{ZORVANE_BINARY_DIR "/catalogue-service", folder.string(),
                                      "--port", "0"};
        args.insert(args.end(), options.arguments.begin(), options.arguments.end());
        // The argv pointers point into args, which lives until the constructor returns and so
        // outlasts execv.
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        // In the child, stdout goes into the pipe, and both original pipe ends are closed so only
        // the duplicated descriptor remains.
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            // Exit code 126 marks a log file that could not be opened, and 127 marks an execv that
            // returned. Both are distinct from the service's own exit codes.
            if (FILE* err = std::freopen(options.log.c_str(), "w", stderr); err == nullptr) {
                _exit(126);
            }
            // A signal set to SIG_IGN stays ignored across execv, so the service starts with the
            // same disposition a background shell job would have.
            if (options.interruptIgnored) {
                std::signal(SIGINT, SIG_IGN);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The parent must close its write end. Otherwise the read loop below would never see
        // end-of-file if the child died before printing a line.
        close(out[1]);
        stdout_ = out[0];
        // The first line tells where it listens.
        char c = 0;
        // Reads one byte at a time until a newline or end-of-file, leaving later output in the
        // pipe. A child that fails to start gives an empty or partial line.
        while (read(stdout_, &c, 1) == 1 && c != '\n') {
            firstLine_ += c;
        }
        const std::string prefix = "listening on http://127.0.0.1:";
        if (firstLine_.starts_with(prefix) && shapedLike(firstLine_.substr(prefix.size()), "9")) {
            port_ = std::stoi(firstLine_.substr(prefix.size()));
        }
    }
    // Uses SIGTERM unless a test already stopped the process, in which case stop() does nothing.
    ~Service() {
        stop(SIGTERM);
        close(stdout_);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    int port() const { return port_; }
    const std::string& firstLine() const { return firstLine_; }

    // The wait status of the process after the signal. One that outlives the signal by far is
    // killed, so that a service that does not stop fails the test instead of hanging it.
    int stop(int signal) {
        if (pid_ > 0) {
            kill(pid_, signal);
            // waitpid with WNOHANG returns 0 while the child still runs. The loop polls up to 1000
            // times at 10 ms each, which is about ten seconds of grace.
            for (int i = 0; i < 1000 && waitpid(pid_, &status_, WNOHANG) == 0; ++i) {
                usleep(10'000);
            }
            // kill with signal 0 only probes whether the process exists. If it exists and is still
            // not reaped, it is killed and waited for without WNOHANG.
            if (kill(pid_, 0) == 0 && waitpid(pid_, &status_, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status_, 0);
            }
            // Marking the pid gone makes later stop() calls, including the destructor's, return
            // the stored status without signalling again.
            pid_ = -1;
        }
        return status_;
    }

    // Opens a new client per request, so every call is a separate connection with no cookies
    // carried over.
    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) const {
        httplib::Client client("127.0.0.1", port_);
        return client.Get(path, headers);
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    int port_ = 0;
    int status_ = 0;
    std::string firstLine_;
};

class CatalogueService : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<Service>(folder.path());
        // A zero port means the first line was not the listening line. The message shows what the
        // service printed instead.
        ASSERT_GT(service->port(), 0) << "first line: \"" << service->firstLine() << "\"";
    }

    // The reply's data after checking the reply's shape.
    JsonNode data(const std::string& path) const {
        auto reply = service->get(path);
        if (!reply) {
            ADD_FAILURE() << path << ": no reply";
            return {};
        }
        EXPECT_EQ(reply->status, 200) << path;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json; charset=utf-8");
        const JsonNode body = zorvane::parseJson(reply->body);
        EXPECT_TRUE(body.isObject()) << path;
        const JsonNode* success = body.find("success");
        // The success flag must be a JSON boolean true, not a string "true" or a number.
        EXPECT_TRUE(success != nullptr && success->kind == JsonNode::Kind::Boolean &&
                    success->text == "true")
            << path;
        const JsonNode* payload = body.find("data");
        if (payload == nullptr || !payload->isObject()) {
            ADD_FAILURE() << path << ": no data object";
            return {};
        }
        return *payload;
    }

    CatalogueFolder folder;
    std::unique_ptr<Service> service;
};

// A node as the reference reads it: kinds, keys in order, texts and number tokens as written.
std::string written(const zorvane::JsonNode& node) {
    // The kind is written as its integer, so a number token 727.5 and a string "727.5" give
    // different strings.
    std::string out = std::to_string(int(node.kind)) + ':' + node.text;
    if (!node.members.empty()) {
        out += '{';
        for (const auto& [key, member] : node.members)
            out += key + '=' + written(member) + ',';
        out += '}';
    }
    return out;
}

// Compares every endpoint with a fresh parse of its file, so reformatting, reordering keys or
// turning numbers into strings would fail.
TEST_F(CatalogueService, ServesEachDataSetFromItsFile) {
    for (const auto& set : kDataSets) {
        SCOPED_TRACE(set.path);
        const JsonNode served = data(set.path);
        const JsonNode file = zorvane::parseJson(readFile(folder.path() / set.file));
        ASSERT_FALSE(served.members.empty());
        // Keys, texts and number tokens come through as written, in their order.
        EXPECT_EQ(written(served), written(file));
    }
    // Checks a non-ASCII string and a decimal token as literal texts as well.
    EXPECT_EQ(data("/zorvane/getlibraries").find("1")->find("326")->text, "Выбор программ");
    EXPECT_EQ(data("/zorvane/getfrequencesordergroup").find("101")->find("7")->find("value")->text,
              "727.5");
}

TEST_F(CatalogueService, VersionsNameEveryDataSetAndTheApplication) {
    const JsonNode versions = data("/zorvane/getversions");
    EXPECT_EQ(versions.keys(), (std::vector<std::string>{"languages", "libraries", "progs",
                                                         "frequences", "groups", "main"}));
    for (const auto& set : kDataSets) {
        ASSERT_NE(versions.find(set.name), nullptr) << set.name;
        EXPECT_EQ(versions.find(set.name)->text,
                  zorvane::catalogueVersion(readFile(folder.path() / set.file)))
            << set.name;
    }
    // With no --app-version argument, the service reports 5.7 as "main".
    EXPECT_EQ(versions.find("main")->text, "5.7");

    ServiceOptions options;
    options.arguments = {"--app-version", "6.0"};
    // A second service on the same folder shows that the argument replaces the application
    // version.
    Service other(folder.path(), options);
    ASSERT_GT(other.port(), 0);
    const auto reply = other.get("/zorvane/getversions");
    ASSERT_TRUE(reply);
    EXPECT_EQ(zorvane::parseJson(reply->body).find("data")->find("main")->text, "6.0");
}

// The file is rewritten while the service runs with no restart, so the service must pick up
// changes between requests.
TEST_F(CatalogueService, AnEditedFileChangesOnlyItsOwnVersion) {
    const JsonNode before = data("/zorvane/getversions");
    writeFile(folder.path() / "progs.json", R"({
    "1": {"id": "1", "lib_id": "401"},
    "2": {"id": "2", "lib_id": "402"},
    "4": {"id": "4", "lib_id": "404"}
})");
    const JsonNode after = data("/zorvane/getversions");
    for (const auto& set : kDataSets) {
        if (set.name == "progs") {
            EXPECT_NE(after.find(set.name)->text, before.find(set.name)->text);
        } else {
            EXPECT_EQ(after.find(set.name)->text, before.find(set.name)->text) << set.name;
        }
    }
    // The added program also appears in the served data, in file order.
    EXPECT_EQ(data("/zorvane/getprogs").keys(), (std::vector<std::string>{"1", "2", "4"}));
}

// After the file is deleted at runtime, both the versions entry and the endpoint disappear, while
// the other sets stay served.
TEST_F(CatalogueService, AMissingFileLeavesItsDataSetOut) {
    fs::remove(folder.path() / "groups.json");
    const JsonNode versions = data("/zorvane/getversions");
    EXPECT_EQ(versions.keys(),
              (std::vector<std::string>{"languages", "libraries", "progs", "frequences", "main"}));
    const auto reply = service->get("/zorvane/getgroupsorderprogram");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    EXPECT_EQ(data("/zorvane/getlanguages").keys(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(CatalogueService, AnswersAnythingElseWithNotFound) {
    for (const std::string path :
         {"/", "/zorvane/get", "/zorvane/getfrequences", "/zorvane/getgroups",
          "/zorvane/getversions/", "/zorvane/GetVersions", "/other/getversions",
          "/zorvane/get../languages.json"}) {
        const auto reply = service->get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
    }
    // A POST to a valid GET path is also refused with 404.
    httplib::Client client("127.0.0.1", service->port());
    const auto post = client.Post("/zorvane/getversions", "{}", "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 404);
}

TEST_F(CatalogueService, SetsTheSessionCookieOnlyWhenItIsNotSent) {
    const auto first = service->get("/zorvane/getversions");
    ASSERT_TRUE(first);
    const std::string cookie = first->get_header_value("Set-Cookie");
    const std::string prefix = "zorvane_session=", suffix = "; Path=/; HttpOnly";
    ASSERT_TRUE(cookie.starts_with(prefix) && cookie.ends_with(suffix)) << cookie;
    // Keeps "zorvane_session=<id>" without its attributes, which is the form a client sends back
    // in a Cookie header.
    const std::string session = cookie.substr(0, cookie.size() - suffix.size());
    const std::string id = session.substr(prefix.size());
    // The id is expected to be at least 16 lowercase hex characters.
    EXPECT_GE(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;

    const auto another = service->get("/zorvane/getlanguages");
    ASSERT_TRUE(another);
    EXPECT_NE(another->get_header_value("Set-Cookie"), cookie) << "each session its own id";

    struct Case {
        std::string cookieHeader;
        bool setsCookie;
    };
    // Only a cookie named exactly zorvane_session, anywhere in the header, suppresses Set-Cookie.
    // A longer name, or the name used as a value, does not count.
    for (const auto& [header, setsCookie] : std::vector<Case>{{session, false},
                                                              {"other=1; " + session, false},
                                                              {"zorvane_sessionx=1", true},
                                                              {"other=zorvane_session", true}}) {
        const auto reply = service->get("/zorvane/getprogs", {{"Cookie", header}});
        ASSERT_TRUE(reply) << header;
        EXPECT_EQ(reply->has_header("Set-Cookie"), setsCookie) << header;
    }
}

TEST(CatalogueServiceProcess, StopsCleanlyOnInterruptAndTerminate) {
    CatalogueFolder folder;
    struct Case {
        int signal;
        bool interruptIgnored;
    };
    for (const auto& [signal, ignored] :
         std::vector<Case>{{SIGINT, false}, {SIGTERM, false}, {SIGINT, true}}) {
        ServiceOptions options;
        options.interruptIgnored = ignored;
        Service service(folder.path(), options);
        ASSERT_GT(service.port(), 0);
        ASSERT_TRUE(service.get("/zorvane/getversions"));
        const int status = service.stop(signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "signal " << signal << (ignored ? " (ignored at start)" : "");
    }
}

TEST(CatalogueServiceProcess, LogsEveryRequest) {
    CatalogueFolder folder;
    const fs::path log = folder.path() / "service.log";
    {
        ServiceOptions options;
        options.log = log;
        Service service(folder.path(), options);
        ASSERT_GT(service.port(), 0);
        ASSERT_TRUE(service.get("/zorvane/getprogs"));
        // A Cookie header with any session value, here the short "ab", is logged as
        // session-cookie=yes, even for a 404.
        ASSERT_TRUE(service.get("/nothing", {{"Cookie", "zorvane_session=ab"}}));
        service.stop(SIGTERM);
    }
    const std::string text = readFile(log);
    const std::string entry = " GET /zorvane/getprogs 200 session-cookie=no\n";
    const auto at = text.find(entry);
    ASSERT_NE(at, std::string::npos) << text;
    // 23 is the length of the "9999-99-99 99:99:99.999" timestamp that must sit directly before
    // the entry's leading space.
    ASSERT_GE(at, 23u);
    EXPECT_TRUE(shapedLike(text.substr(at - 23, 23), "9999-99-99 99:99:99.999")) << text;
    EXPECT_NE(text.find("GET /nothing 404 session-cookie=yes\n"), std::string::npos) << text;
}

// The service must exit on its own with a non-zero code before printing a listening line, so no
// port is parsed.
TEST(CatalogueServiceProcess, RefusesAFolderThatIsNotThere) {
    CatalogueFolder folder;
    Service service(folder.path() / "absent");
    EXPECT_EQ(service.port(), 0);
    const int status = service.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

} // namespace
