// Reference catalogue service: serves the five catalogue data sets of one folder and their
// versions over HTTP/JSON, as the program's catalogue refresh expects them.

#include "tools/common/catalogue_version.h"

#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <random>
#include <string>
#include <string_view>
#include <thread>

namespace {

// One catalogue data set: the key it gets in the versions reply, the request path that serves it,
// and its file name inside the catalogue folder.
struct DataSet {
    std::string_view name;
    std::string_view path;
    std::string_view file;
};

// Both serve and versions walk this table. A request whose path matches an entry gets that file,
// and each entry whose file can be read adds a key to the versions reply, so a new entry here is
// both served and versioned.
constexpr std::array<DataSet, 5> kDataSets{{
    {"languages", "/zorvane/getlanguages", "languages.json"},
    {"libraries", "/zorvane/getlibraries", "libraries.json"},
    {"progs", "/zorvane/getprogs", "progs.json"},
    {"frequences", "/zorvane/getfrequencesordergroup", "frequences.json"},
    {"groups", "/zorvane/getgroupsorderprogram", "groups.json"},
}};

constexpr std::string_view kVersionsPath = "/zorvane/getversions";
// Only the cookie's name is checked, never its value, so any value counts as an existing session.
constexpr std::string_view kCookieName = "zorvane_session";
constexpr const char* kJsonType = "application/json; charset=utf-8";

// Command-line flags override these defaults; the folder has no default and must be given.
struct Options {
    std::filesystem::path folder;
    std::string address = "127.0.0.1";
    int port = 8270;
    std::string appVersion = ZORVANE_APP_VERSION;
};

// Prints the problem and the usage line, then exits with status 2; being noreturn lets callers
// such as the value lambda below go on without a return after it.
[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "catalogue-service: " << problem << "\n"
              << "usage: catalogue-service <folder> [--address 127.0.0.1] [--port 8270] "
                 "[--app-version "
              << ZORVANE_APP_VERSION << "]\n";
    std::exit(2);
}

// Flags may come before or after the folder. A second positional argument or any unknown "--"
// argument ends the program through usage, and the folder must already exist as a directory.
Options parseArguments(int argc, char** argv) {
    Options options;
    bool haveFolder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this flag's value by advancing i, so the loop does not see it
        // again; a flag that ends the list has no value and stops the program.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage(arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "--address") {
            options.address = value();
        } else if (arg == "--port") {
            const std::string text = value();
            // The emptiness, length and digit checks come first so that stoi never sees a sign, a
            // blank or a number that overflows int. For example "99999" passes those checks but
            // fails the 65535 bound, while "0" passes and makes bind choose any free port.
            if (text.empty() || text.size() > 5 ||
                text.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(text) > 65535) {
                usage("bad port \"" + text + "\"");
            }
            options.port = std::stoi(text);
        } else if (arg == "--app-version") {
            options.appVersion = value();
        } else if (arg.starts_with("--") || haveFolder) {
            usage("unexpected argument \"" + arg + "\"");
        } else {
            options.folder = arg;
            haveFolder = true;
        }
    }
    if (!haveFolder) {
        usage("no catalogue folder given");
    }
    if (!std::filesystem::is_directory(options.folder)) {
        usage("\"" + options.folder.string() + "\" is not a folder");
    }
    return options;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // The cast keeps bytes of 0x80 and above, which are negative where char is signed, out
            // of the escape branch.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Puts data into the success envelope verbatim, with nothing checked or escaped, so a catalogue
// file reaches the client exactly as written and must already be valid JSON.
std::string successReply(std::string_view data) {
    std::string body;
    body.reserve(data.size() + 32);
    body += "{\"success\": true, \"data\": ";
    body += data;
    body += "}\n";
    return body;
}

// Walks every Cookie header, splits it on ';', trims leading spaces and compares the part before
// '=' with kCookieName exactly; a pair without '=' never matches. For "a=1; zorvane_session=x" the
// second pair matches.
bool hasSessionCookie(const httplib::Request& request) {
    const auto count = request.get_header_value_count("Cookie");
    for (std::size_t n = 0; n < count; ++n) {
        const std::string value = request.get_header_value("Cookie", n);
        std::string_view header = value;
        while (!header.empty()) {
            const auto end = header.find(';');
            std::string_view pair = header.substr(0, end);
            // With no ';' left the rest is cleared, which ends the loop; otherwise scanning
            // resumes after the separator.
            header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 1);
            while (!pair.empty() && pair.front() == ' ') {
                pair.remove_prefix(1);
            }
            const auto eq = pair.find('=');
            if (eq != std::string_view::npos && pair.substr(0, eq) == kCookieName) {
                return true;
            }
        }
    }
    return false;
}

// Hands out 32-hex-digit session ids built from two 64-bit draws. The mutex serialises the engine,
// because handlers may run on several server threads at once.
class SessionIds {
public:
    std::string next() {
        std::lock_guard lock(mutex_);
        char text[33];
        // Each draw is zero-padded to exactly 16 digits, so the text is always 32 characters plus
        // the terminator that text[33] leaves room for.
        std::snprintf(text, sizeof text, "%016llx%016llx",
                      static_cast<unsigned long long>(engine_()),
                      static_cast<unsigned long long>(engine_()));
        return text;
    }

private:
    std::mutex mutex_;
    std::mt19937_64 engine_{std::random_device{}()};
};

// Local time to the millisecond. Seconds and milliseconds come from the same clock reading, so
// they always match. localtime_r is used because log calls this from several threads.
std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const auto length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // The fraction is written where strftime stopped, right after the seconds.
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
    return text;
}

// Sends every GET to serve and answers other methods with 404. bind must be called before run, and
// stop may be called from another thread.
class CatalogueService {
public:
    explicit CatalogueService(Options options) : options_(std::move(options)) {
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response);
        };
        // ".*" takes every GET path so that serve decides between versions, data sets and 404, and
        // still hands out a cookie on unknown paths.
        server_.Get(".*", handle);
        auto notFound = [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
        };
        server_.Post(".*", notFound);
        server_.Put(".*", notFound);
        server_.Patch(".*", notFound);
        server_.Delete(".*", notFound);
        server_.Options(".*", notFound);
        // Replies go out in more than one write: without this, delayed acknowledgements stall
        // every small reply by tens of milliseconds.
        server_.set_tcp_nodelay(true);
        // Runs after each reply with its final status, the 404s of other methods included.
        server_.set_logger([this](const httplib::Request& request, const httplib::Response& r) {
            log(request, r);
        });
    }

    // Binds and prints the address; false when the address cannot be bound.
    bool bind() {
        // With port 0 the server picks any free port, and the printed line is the only place the
        // chosen port appears.
        int port = options_.port;
        if (port == 0) {
            port = server_.bind_to_any_port(options_.address);
            if (port <= 0) {
                return false;
            }
        } else if (!server_.bind_to_port(options_.address, port)) {
            return false;
        }
        std::cout << "listening on http://" << options_.address << ":" << port << std::endl;
        return true;
    }

    // Blocks in the accept loop until stop; false when the loop ends with an error.
    bool run() { return server_.listen_after_bind(); }
    void stop() { server_.stop(); }

private:
    // The cookie is set before the path is looked at, so every reply, 404s included, gives a
    // session to a client that has none.
    void serve(const httplib::Request& request, httplib::Response& response) {
        if (!hasSessionCookie(request)) {
            response.set_header("Set-Cookie", std::string(kCookieName) + "=" + sessionIds_.next() +
                                                  "; Path=/; HttpOnly");
        }
        if (request.path == kVersionsPath) {
            response.set_content(successReply(versions()), kJsonType);
            return;
        }
        for (const auto& set : kDataSets) {
            if (request.path == set.path) {
                // Read on every request so that edits to the folder show without a restart.
                if (auto data = zorvane::readCatalogueFile(options_.folder / set.file)) {
                    response.set_content(successReply(*data), kJsonType);
                } else {
                    response.status = 404;
                }
                return;
            }
        }
        response.status = 404;
    }

    // A data set whose file cannot be read is left out. "main" always comes last, so the ", "
    // after each data-set entry is always followed by a key. With only languages readable the
    // result is {"languages": "<16 hex>", "main": "<app version>"}.
    std::string versions() const {
        std::string data = "{";
        for (const auto& set : kDataSets) {
            if (auto version = zorvane::catalogueFileVersion(options_.folder / set.file)) {
                data += jsonString(set.name) + ": " + jsonString(*version) + ", ";
            }
        }
        data += "\"main\": " + jsonString(options_.appVersion) + "}";
        return data;
    }

    // The whole line is built first and written under logMutex_ with one fputs, so lines from
    // concurrent requests never interleave. session-cookie reports what the request carried, not
    // whether a cookie was set in the reply.
    void log(const httplib::Request& request, const httplib::Response& response) {
        const std::string line = timestamp() + " " + request.method + " " + request.path + " " +
                                 std::to_string(response.status) +
                                 " session-cookie=" + (hasSessionCookie(request) ? "yes" : "no") +
                                 "\n";
        std::lock_guard lock(logMutex_);
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }

    Options options_;
    httplib::Server server_;
    SessionIds sessionIds_;
    std::mutex logMutex_;
};

} // namespace

int main(int argc, char** argv) {
    Options options = parseArguments(argc, argv);

    // Stop signals are taken by one thread with sigwait, so the stop happens outside a signal
    // handler; block them before any other thread exists so that every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A shell starts background jobs with SIGINT ignored, and whether an ignored signal stays
    // pending while blocked is left open by POSIX: take the default action back (it cannot run
    // while the signal is blocked).
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Built after the mask is set, so any thread the server starts later inherits the blocked
    // signals.
    CatalogueService service(options);
    if (!service.bind()) {
        std::cerr << "catalogue-service: cannot listen on " << options.address << ":"
                  << options.port << "\n";
        return 1;
    }
    std::atomic<bool> finished{false};
    // Waits for SIGINT or SIGTERM, then keeps calling stop every 10 ms until run has returned.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // A stop that comes before the accept loop has started is lost by the server: repeat it.
        while (!finished) {
            service.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // finished is set only after run returns, so the stopper keeps retrying stop until the loop
    // has really ended.
    const bool ok = service.run();
    finished = true;
    // The loop may have ended by itself: wake the stopper so that it can be joined.
    kill(getpid(), SIGTERM);
    stopper.join();
    // Status 1 when the accept loop failed, 0 after a normal stop.
    return ok ? 0 : 1;
}
