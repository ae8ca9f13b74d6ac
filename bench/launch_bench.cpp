// Start-up as a whole process: from the launch of the real Zorvane executable (offscreen,
// offline, on the large generated catalogue) to the line it prints once its first window shows
// the catalogue tree, wall and CPU time, against launch_floor, a process of its own that does
// the least that shows the same (see there). Each is killed at its line, so that its CPU time
// (from wait4) ends there too. Program and floor alternate, a round each, after one unmeasured
// round that puts the files in the page cache and lets the program set up its workspace.
#include "bench_support.h"

#include "link/presence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 7;
constexpr double kWallTarget = 1.25;
constexpr double kCpuTarget = 1.5;
constexpr char kMarker[] = "zorvane: ready";

struct Times {
    double wallMs;
    double cpuMs;
};

double ms(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// Starts `argv` with `env`, waits for the marker on its standard error, kills it there and
// collects it.
Times launch(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(err[1]);
    std::string seen;
    bool ready = false;
    char buffer[4096];
    while (!ready) {
        pollfd p{err[0], POLLIN, 0};
        if (poll(&p, 1, 120000) <= 0)
            break;
        const ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, size_t(n));
        ready = seen.find(kMarker) != std::string::npos;
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(err[0]);
    if (!ready)
        throw std::runtime_error(argv[0] + " printed no ready line:\n" + seen);
    return {double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6,
            ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

struct Series {
    std::vector<double> wall, cpu;
    void add(const Times& t) {
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
};

struct Result {
    Series program, floor;
};

Result measure(int scale) {
    const bench::LargeCatalogue catalogue = bench::largeCatalogue(scale);
    QTemporaryDir temp;
    const QString workspace = temp.path() + QStringLiteral("/zorvane5/");
    QDir().mkpath(workspace);
    // The program's working copy of its database: it never copies the shipped one over it.
    const QString database = workspace + QStringLiteral("system.dll");
    if (!QFile::copy(catalogue.database, database))
        throw std::runtime_error("cannot copy the catalogue");

    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view var(*e);
        for (const char* name : {"QT_QPA_PLATFORM=", "temp=", "ZORVANE_"})
            if (var.starts_with(name))
                goto skip;
        env.emplace_back(var);
    skip:;
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("temp=" + temp.path().toStdString());
    env.push_back("ZORVANE_SERVICE_URL=http://127.0.0.1:9"); // offline
    env.push_back("ZORVANE_LINK_PORT=" + std::to_string(probe.localPort()));
    env.push_back("ZORVANE_REPORT_READY=1");

    const std::vector<std::string> program{
        (bench::kBuild + QStringLiteral("/Zorvane")).toStdString()};
    const std::vector<std::string> floor{
        (bench::kBuild + QStringLiteral("/launch_floor")).toStdString(), database.toStdString()};
    // The gateway the program starts ends once the program is gone; the next round waits for
    // that, so that no round shares the machine with the last one's gateway.
    const auto gatewayGone = [&] {
        for (int i = 0; i < 500 && zorvane::link::gatewayPresent(workspace); ++i)
            QThread::msleep(10);
    };

    Result result;
    launch(program, env); // the workspace set up, the files read once
    gatewayGone();
    launch(floor, env);
    for (int round = 0; round < kRounds; ++round) {
        result.program.add(launch(program, env));
        gatewayGone();
        result.floor.add(launch(floor, env));
    }
    return result;
}

void line(const char* what, const std::vector<double>& figure, const std::vector<double>& floor,
          double target) {
    const double ratio = median(figure) / median(floor);
    std::printf("%-6s program min %7.1f median %7.1f ms   floor min %7.1f median %7.1f ms   "
                "ratio %5.2f   target <= %.2f   %s\n",
                what, least(figure), median(figure), least(floor), median(floor), ratio, target,
                ratio <= target ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::printf("launch to filled tree, offscreen and offline, %d rounds alternating\n", kRounds);
    std::vector<std::pair<int, Result>> results;
    for (const int scale : {1, 2, 4}) {
        std::printf("catalogue at %dx:\n", scale);
        results.emplace_back(scale, measure(scale));
        const Result& r = results.back().second;
        line("wall", r.program.wall, r.floor.wall, kWallTarget);
        line("CPU", r.program.cpu, r.floor.cpu, kCpuTarget);
    }
    // A start should grow with its catalogue, no faster.
    const double wallAt1 = median(results.front().second.program.wall);
    const double cpuAt1 = median(results.front().second.program.cpu);
    for (const auto& [scale, r] : results) {
        if (scale == 1)
            continue;
        const double target = scale * 1.05;
        const double wall = median(r.program.wall) / wallAt1;
        const double cpu = median(r.program.cpu) / cpuAt1;
        std::printf("program at %dx against 1x: wall %5.2f, CPU %5.2f   target <= %.1f   %s\n",
                    scale, wall, cpu, target, wall <= target && cpu <= target ? "met" : "NOT MET");
    }
    return 0;
}
