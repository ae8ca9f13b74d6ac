#pragma once

// Catalogue service stand-ins for tests: the real reference service over a temporary copy of a
// catalogue folder, an in-process loopback server for replies the real one never gives, a
// listener that never answers, servers that take requests and never finish them, and an address
// where nothing listens.

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace zorvane::test {

namespace fs = std::filesystem;

// The QCoreApplication that Qt Network needs, for the whole test program. Register it once per
// test program: ::testing::AddGlobalTestEnvironment(new QtApplication) (gtest owns it).
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

// A fresh folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "zorvane-sync-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    // As the program names folders: with a trailing "/".
    QString workspace() const { return QString::fromStdString(path_.string()) + '/'; }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline QString urlForPort(int port) {
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// An address on which nothing listens: a port just taken from the system and let go.
inline QString closedPortUrl() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot find a free port");
    close(fd);
    return urlForPort(ntohs(address.sin_port));
}

// Listens on loopback and never accepts or reads: connections complete in the kernel's backlog
// and requests go unanswered.
class SilentListener {
public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(fd_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    QString url() const { return urlForPort(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// An HTTP server on a loopback port, in this process, answering every GET through one handler
// and keeping every request it saw.
class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    struct Seen {
        std::string path;
        httplib::Headers headers;
    };

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({request.path, request.headers});
            }
            handler_(request, response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("cannot bind a loopback port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    QString url() const { return urlForPort(port_); }
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const Seen& s : seen())
            out.push_back(s.path);
        return out;
    }

private:
    Handler handler_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

// Takes every request and never answers it, for as long as it lives.
class HangingServer {
public:
    HangingServer()
        : server_([this](const httplib::Request&, httplib::Response&) {
              while (!released_)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }) {}
    ~HangingServer() { released_ = true; }
    HangingServer(const HangingServer&) = delete;
    HangingServer& operator=(const HangingServer&) = delete;

    QString url() const { return server_.url(); }
    std::vector<std::string> paths() const { return server_.paths(); }

private:
    std::atomic<bool> released_ = false; // outlives the server, whose threads wait on it
    LoopbackServer server_;
};

// Answers every request with a reply that never ends, one byte every 100 ms.
class TricklingServer {
public:
    TricklingServer()
        : server_([this](const httplib::Request&, httplib::Response& response) {
              response.set_chunked_content_provider(
                  "application/json", [this](size_t, httplib::DataSink& sink) {
                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      return !released_ && sink.write(" ", 1);
                  });
          }) {}
    ~TricklingServer() { released_ = true; }
    TricklingServer(const TricklingServer&) = delete;
    TricklingServer& operator=(const TricklingServer&) = delete;

    QString url() const { return server_.url(); }
    std::vector<std::string> paths() const { return server_.paths(); }

private:
    std::atomic<bool> released_ = false;
    LoopbackServer server_;
};

// The real catalogue-service binary serving a folder on a free loopback port; its request log
// (stderr) goes to a file. Stopped and reaped when the object goes.
class CatalogueServiceProcess {
public:
    CatalogueServiceProcess(const fs::path& folder, const fs::path& log,
                            std::vector<std::string> extra = {})
        : log_(log) {
        std::vector<std::string> args{ZORVANE_BINARY_DIR "/catalogue-service",
                                      folder.string(),
                                      "--address",
                                      "127.0.0.1",
                                      "--port",
                                      "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        // posix_spawn, not fork: the test process has Qt's threads running.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            pid_ = -1;
            throw std::runtime_error("cannot start " + args[0]);
        }
        stdout_ = out[0];
        std::string firstLine;
        char c = 0;
        while (read(stdout_, &c, 1) == 1 && c != '\n')
            firstLine += c;
        const std::string prefix = "listening on http://127.0.0.1:";
        const std::string port =
            firstLine.starts_with(prefix) ? firstLine.substr(prefix.size()) : std::string();
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos) {
            stop();
            throw std::runtime_error("catalogue-service did not start: \"" + firstLine + "\"");
        }
        port_ = std::stoi(port);
    }
    ~CatalogueServiceProcess() { stop(); }
    CatalogueServiceProcess(const CatalogueServiceProcess&) = delete;
    CatalogueServiceProcess& operator=(const CatalogueServiceProcess&) = delete;

    QString url() const { return urlForPort(port_); }

    // Stops the service (so that its log is complete) and returns the paths it was asked for,
    // in order.
    std::vector<std::string> stop() {
        if (pid_ > 0) {
            // One that outlives the signal by far is killed: a test ends, whatever the service.
            kill(pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
                usleep(10'000);
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
            pid_ = -1;
            close(stdout_);
        }
        // Lines read "<date> <time> GET <path> <status> session-cookie=<yes|no>".
        std::vector<std::string> paths;
        std::ifstream in(log_);
        for (std::string text; std::getline(in, text);) {
            std::istringstream line(text);
            std::vector<std::string> words;
            for (std::string word; line >> word;)
                words.push_back(word);
            if (words.size() == 6 && words[2] == "GET")
                paths.push_back(words[3]);
        }
        return paths;
    }

private:
    fs::path log_;
    pid_t pid_ = -1;
    int stdout_ = -1;
    int port_ = 0;
};

// A temporary copy of a catalogue folder and the real service over it. Edit files in folder()
// to change what is served; the service reads them on every request.
class ServedCatalogue {
public:
    explicit ServedCatalogue(const fs::path& source, std::vector<std::string> extra = {})
        : extra_(std::move(extra)) {
        fs::copy(source, folder());
        start();
    }

    fs::path folder() const { return dir_.path() / "catalogue"; }
    QString url() const { return process_->url(); }

    // Stops the service; the paths requested since it started.
    std::vector<std::string> stop() { return process_->stop(); }
    // A new service process over the same folder, with a fresh log.
    void start() {
        process_.reset();
        process_.emplace(folder(), dir_.path() / ("service-" + std::to_string(++runs_) + ".log"),
                         extra_);
    }

private:
    TempDir dir_;
    std::vector<std::string> extra_;
    int runs_ = 0;
    std::optional<CatalogueServiceProcess> process_;
};

} // namespace zorvane::test
