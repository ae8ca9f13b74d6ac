// The real Zorvane binary: a termination signal closes its window the way the user would,
// which also closes the gateway it started, whatever the catalogue refresh is doing; a window
// killed outright takes its gateway with it all the same, once a write under way is done.

#include "link/exchange_file.h"
#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/presence.h"
#include "link/workspace.h"
#include "support/stray_gateways.h"
#include "tools/device-emulator/hid_emulator.h"
#include "zorvane_version.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// Zorvane's environment: its workspace below `temp`, the catalogue service at `serviceUrl` (by
// default none), no screen, and devices from the emulator at `emulator`.
QProcessEnvironment
zorvaneEnvironment(const QString& temp, const QString& emulator = {},
                   const QString& serviceUrl = QStringLiteral("http://127.0.0.1:9")) {
    // Copies the test's own environment first, so anything not overridden below reaches Zorvane as
    // it is; each call then sets the workspace root, the catalogue service and the offscreen
    // platform.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), temp);
    env.insert(QStringLiteral("ZORVANE_SERVICE_URL"), serviceUrl);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A free port is found by binding a UDP socket to port 0 on localhost and reading the port the
    // system chose; the socket closes when `probe` goes out of scope on return, so only the number
    // is handed on.
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    env.insert(QStringLiteral("ZORVANE_LINK_PORT"), QString::number(probe.localPort()));
    // Without an emulator path the variable is neither set nor removed, so a value inherited from
    // the test's environment stays in place.
    if (!emulator.isEmpty())
        env.insert(QStringLiteral("ZORVANE_DEVICE_EMULATOR"), emulator);
    return env;
}

// The first value of a query on the workspace's database; empty when there is none.
QString firstValue(const QString& file, const char* query) {
    // Opened read-write with a 5000 ms busy timeout, so a query made while Zorvane still holds a
    // lock waits up to five seconds instead of failing at once.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    QString value;
    // Only column 0 of the first row is read; a failed prepare or a query with no rows leaves
    // `value` empty, which the callers compare like any other text.
    if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // `sqlite3_finalize` on a null statement does nothing, so this runs whether or not the prepare
    // succeeded.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// Answers every request with a reply of 100 MB that trickles in, 64 bytes every 20 ms.
class TricklingService {
public:
    // Listens on a port the system picks on localhost; each accepted socket gets its own handler,
    // so several connections are served independently.
    TricklingService() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // The request is drained and ignored; the "trickling" property makes later
                    // reads on the same socket return early, so each connection gets exactly one
                    // header and one timer.
                    socket->readAll();
                    if (socket->property("trickling").toBool())
                        return;
                    socket->setProperty("trickling", true);
                    // The declared length is 100,000,000 bytes but the body grows by only 64 bytes
                    // every 20 ms, which is 3,200 bytes a second: about 31,250 seconds to finish,
                    // so no test ever sees a complete reply.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Content-Length: 100000000\r\n\r\n{");
                    // The timer is a child of the socket, so it is destroyed together with the
                    // socket.
                    auto* trickle = new QTimer(socket);
                    QObject::connect(trickle, &QTimer::timeout, socket,
                                     [socket] { socket->write(QByteArray(64, ' ')); });
                    trickle->start(20);
                });
        });
    }
    // Built from the port `listen` chose, so it is valid only after the constructor has run.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // Accepted sockets are children of the server, so searching its children finds every
    // connection; the result turns true once any of them has received a request and started
    // trickling.
    bool replying() const {
        const auto sockets = server_.findChildren<QTcpSocket*>();
        return std::any_of(sockets.begin(), sockets.end(),
                           [](QTcpSocket* s) { return s->property("trickling").toBool(); });
    }

private:
    // Owns the listening socket and, through Qt's parenting, every accepted connection and its
    // timer.
    QTcpServer server_;
};

} // namespace

// QtTest runs each private slot as a test in declaration order; a slot with a `_data` companion
// runs once per row added there.
class ZorvaneProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Declared here and defined further down the file.
    void secondStartBringsTheFirstToTheFront();
    void commandLineIsAnsweredWhileAnotherRuns();
    // Two rows: the window is killed with nothing under way, or in the middle of a long write to
    // the device.
    void aKilledWindowEndsItsGateway_data() {
        QTest::addColumn<bool>("writing");
        QTest::newRow("idle") << false;
        QTest::newRow("while a write runs") << true;
    }
    void aKilledWindowEndsItsGateway();
    void aGatewayStartedByHandOutlivesAKilledWindow();
    // Two rows: SIGTERM right after the gateway appears, while the huge work file may still be
    // loading, or only after it has been restored and set aside.
    void aHugeWorkInProgressNeitherHoldsTheStartNorSignals_data() {
        QTest::addColumn<bool>("waitForRestore");
        QTest::newRow("SIGTERM as soon as it runs") << false;
        QTest::newRow("SIGTERM once the work came back") << true;
    }
    void aHugeWorkInProgressNeitherHoldsTheStartNorSignals();
    // Each row pairs a signal with the way the catalogue service behaves while it is sent.
    void signalClosesWindowAndGateway_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("service");
        // "none" keeps the default service URL.
        QTest::newRow("SIGTERM") << SIGTERM << "none";
        QTest::newRow("SIGINT") << SIGINT << "none";
        // The catalogue refresh waits for a service that took the connection and never
        // answers, or whose reply trickles in: the signal ends the program all the same.
        QTest::newRow("SIGTERM while the service keeps the refresh waiting") << SIGTERM << "hangs";
        // Uses `TricklingService`, whose reply would take hours to arrive in full.
        QTest::newRow("SIGTERM while a huge reply trickles in") << SIGTERM << "trickles";
    }
    // Works on a fresh temp folder for each row, so the workspace and presence files of one row
    // never meet the next.
    void signalClosesWindowAndGateway() {
        QFETCH(int, signal);
        QFETCH(QString, service);
        // This server is never asked for its pending connections, so a client that connects gets
        // no reply at all; `hasPendingConnections` only reports that the refresh has reached it.
        QTcpServer silentService;
        QVERIFY(silentService.listen(QHostAddress::LocalHost));
        // Both services are created for every row; the row only chooses which URL Zorvane is
        // given.
        TricklingService tricklingService;
        const QString serviceUrl =
            service == QLatin1String("hangs")
                ? QStringLiteral("http://127.0.0.1:%1").arg(silentService.serverPort())
            : service == QLatin1String("trickles") ? tricklingService.url()
                                                   : QStringLiteral("http://127.0.0.1:9");
        QTemporaryDir temp;
        // Setting the test's own `temp` makes `workspaceFolder()` here point at the same folder as
        // the child's, which gets the same path through `zorvaneEnvironment`.
        qputenv("temp", temp.path().toUtf8());
        const QString workspace = zorvane::link::workspaceFolder();
        // Ends the gateway Zorvane started when a check fails; Zorvane itself goes with its
        // QProcess, which is destroyed first.
        const zorvane::test::GatewayGuard gateway(workspace);

        // Destroyed before `gateway`, since locals are destroyed in reverse order of declaration.
        QProcess zorvane;
        zorvane.setProcessEnvironment(zorvaneEnvironment(temp.path(), {}, serviceUrl));
        zorvane.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
        // Only checks that the process started; that its window is up is judged by the gateway
        // being present below.
        QVERIFY(zorvane.waitForStarted());
        // Signalling before the gateway exists would test nothing about closing it.
        QTRY_VERIFY_WITH_TIMEOUT(zorvane::link::gatewayPresent(workspace), 10000);
        // The signal must land while the refresh is actually waiting on the service, not before
        // the request has been made.
        if (service == QLatin1String("hangs"))
            QTRY_VERIFY_WITH_TIMEOUT(silentService.hasPendingConnections(), 10000);
        if (service == QLatin1String("trickles"))
            QTRY_VERIFY_WITH_TIMEOUT(tricklingService.replying(), 10000);

        ::kill(static_cast<pid_t>(zorvane.processId()), signal);
        // Death by signal would count as a crash exit, so NormalExit with code 0 shows the signal
        // was handled and the program returned on its own.
        QVERIFY(zorvane.waitForFinished(10000));
        QCOMPARE(zorvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(zorvane.exitCode(), 0);
        // Polled, because the gateway may end a moment after Zorvane; its presence file must be
        // removed as well, not merely left behind unserved.
        QTRY_VERIFY_WITH_TIMEOUT(!zorvane::link::gatewayPresent(workspace), 10000);
        QVERIFY(!QFileInfo::exists(zorvane::link::presencePath(workspace)));
    }

    // The service sends a huge list of frequencies: SIGTERM while it is being stored ends the
    // program, and the table keeps what it held (the refresh is rolled back, not finished).
    void aSignalStopsTheStoringOfAHugeReply();
};

// Serves a generated frequency list from the real catalogue service and times SIGTERM to land in
// the middle of storing it.
void ZorvaneProcessTest::aSignalStopsTheStoringOfAHugeReply() {
    QTemporaryDir temp;
    // The catalogue is the source folder's JSON files, except frequences.json, which is replaced
    // by the generated one below.
    const QString served = temp.path() + QStringLiteral("/catalogue");
    QVERIFY(QDir().mkpath(served));
    const QString source = QStringLiteral(ZORVANE_SOURCE_DIR "/catalogue/");
    for (const QString& name : QDir(source).entryList({QStringLiteral("*.json")}, QDir::Files))
        if (name != QLatin1String("frequences.json"))
            QVERIFY(QFile::copy(source + name, served + QLatin1Char('/') + name));
    {
        // 4,000 programs of 100 steps: about 22 MB.
        QByteArray json = "{";
        // `step` runs across all programs, so every step key is unique: program 100000 has keys 1
        // to 100, program 100001 has 101 to 200, and the last one ends at 400000.
        qint64 step = 0;
        for (int program = 0; program < 4000; ++program) {
            // Every program but the first is preceded by a comma; program ids run from 100000 to
            // 103999.
            json += (program ? ",\n\"" : "\n\"") + QByteArray::number(100000 + program) + "\": {";
            // Step i carries the value i + 100.5 and order_id i, so values go from 101.5 to 200.5
            // within each program.
            for (int i = 1; i <= 100; ++i)
                json += (i > 1 ? ", \"" : "\"") + QByteArray::number(++step) +
                        "\": {\"value\": " + QByteArray::number(100 + i) +
                        ".5, \"duration\": 180, \"order_id\": " + QByteArray::number(i) + "}";
            json += "}";
        }
        json += "\n}\n";
        QFile file(served + QStringLiteral("/frequences.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A short write would leave truncated JSON and the service would have nothing valid to
        // serve.
        QCOMPARE(file.write(json), json.size());
    }
    const QString serviceLog = temp.path() + QStringLiteral("/service.log");
    QProcess service;
    // The service's standard error goes to a file that `replied` reads to learn which requests it
    // received.
    service.setStandardErrorFile(serviceLog);
    service.start(QStringLiteral(ZORVANE_BINARY_DIR "/catalogue-service"),
                  {served, QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(service.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(service.canReadLine(), 10000);
    const QString serviceUrl = QString::fromUtf8(service.readLine()).trimmed().section(' ', -1);
    // The guard kills the service on every way out of the test, including a QVERIFY that returns
    // early.
    const auto stopService = qScopeGuard([&] {
        service.kill();
        service.waitForFinished();
    });

    qputenv("temp", temp.path().toUtf8());
    const QString workspace = zorvane::link::workspaceFolder();
    // `workspaceFolder()` ends with a separator, so the database name is appended directly.
    const QString file = workspace + QStringLiteral("system.dll");
    const QString shipped = QStringLiteral(ZORVANE_BINARY_DIR "/system.dll");
    // The counts are read from the shipped database before Zorvane starts; the final checks expect
    // the workspace database to end up holding the same count and version.
    const QString stepsBefore = firstValue(shipped, "select count(*) from frequences");
    const QString versionBefore =
        firstValue(shipped, "select version from versions where name = 'frequences'");
    // Declared before the Zorvane process so that it is destroyed after it.
    const zorvane::test::GatewayGuard gateway(workspace);

    QProcess zorvane;
    zorvane.setProcessEnvironment(zorvaneEnvironment(temp.path(), {}, serviceUrl));
    zorvane.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
    QVERIFY(zorvane.waitForStarted());
    // The signal goes once the reply has come and the table is being written: the service has
    // logged the request, and the database has its journal.
    const QString journal = file + QStringLiteral("-journal");
    // The service logs the request name, so its presence shows the frequency list was asked for
    // and sent.
    const auto replied = [&] {
        QFile log(serviceLog);
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("getfrequencesordergroup");
    };
    bool signalled = false;
    // At most 300,000 rounds of 100 µs sleep, about 30 s of waiting; the short sleep is needed
    // because the journal may exist for only a moment.
    for (int i = 0; i < 300000 && zorvane.state() == QProcess::Running && !signalled; ++i) {
        // The journal alone could belong to some other write made at start; together with the
        // logged request it marks the storing of this reply.
        if (QFileInfo::exists(journal) && replied()) {
            ::kill(static_cast<pid_t>(zorvane.processId()), SIGTERM);
            signalled = true;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    // If Zorvane exited, or the loop ran out, without both conditions ever holding, there was no
    // moment to interrupt.
    QVERIFY2(signalled, "the huge reply was never stored");
    // Up to 30 s are allowed, since stopping may first have to undo a large uncommitted write.
    QVERIFY(zorvane.waitForFinished(30000));
    QCOMPARE(zorvane.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zorvane.exitCode(), 0);
    // `integrity_check` returns a single row "ok" for a sound database; the unchanged count and
    // version then show the interrupted refresh left no trace.
    QCOMPARE(firstValue(file, "PRAGMA integrity_check"), QStringLiteral("ok"));
    QCOMPARE(firstValue(file, "select count(*) from frequences"), stepsBefore);
    QCOMPARE(firstValue(file, "select version from versions where name = 'frequences'"),
             versionBefore);
    QTRY_VERIFY_WITH_TIMEOUT(!zorvane::link::gatewayPresent(workspace), 10000);
}

// Leaves a work file of more than 100 MB in the workspace and checks that SIGTERM still ends
// Zorvane cleanly without losing it.
void ZorvaneProcessTest::aHugeWorkInProgressNeitherHoldsTheStartNorSignals() {
    QFETCH(bool, waitForRestore);
    QTemporaryDir temp;
    // Built by hand, without `zorvaneEnvironment`, so no emulator and no link port are set here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), temp.path());
    env.insert(QStringLiteral("ZORVANE_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    qputenv("temp", temp.path().toUtf8());
    const QString workspace = zorvane::link::workspaceFolder();
    const zorvane::test::GatewayGuard gateway(workspace);

    // 84,563 complexes of 200 programs each: about 100 MB, as a file of two million lines left
    // it behind.
    constexpr int kComplexes = 84563;
    // The workspace must exist before Zorvane starts, so that the work file is there to be
    // restored.
    QVERIFY(QDir().mkpath(workspace));
    const QString autosave = workspace + QStringLiteral("autosave.json");
    {
        // `ids` is "105" repeated 200 times with semicolons, 799 bytes, and `pauses` is "1"
        // repeated the same way, 399 bytes; one row is about 1,230 bytes, and 84,563 rows make
        // about 104 MB.
        QByteArray ids, pauses;
        for (int p = 0; p < 200; ++p) {
            ids += p ? ";105" : "105";
            pauses += p ? ";1" : "1";
        }
        QFile file(autosave);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format":1,"listFile":"","complexName":"","composition":[],"list":[)");
        for (int i = 1; i <= kComplexes; ++i)
            file.write((i > 1 ? ",[\"Complex " : "[\"Complex ") + QByteArray::number(i) +
                       "\",\"200\",\"x\",\"1\",\"" + ids + "\",\"" + pauses + "\"]");
        file.write("]}");
    }
    // The file's exact size is kept, so that what was restored and what was set aside can be
    // compared with it later.
    const qint64 size = QFileInfo(autosave).size();
    // Checks that the generated file is really above the size it is meant to stand for.
    QVERIFY(size > 100'000'000);

    QProcess zorvane;
    zorvane.setProcessEnvironment(env);
    zorvane.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
    QVERIFY(zorvane.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(zorvane::link::gatewayPresent(workspace), 10000);
    // Zorvane is expected to name the set-aside copy with the current date in yyyy-MM-dd form.
    const QString aside = autosave + QStringLiteral(".set-aside-") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The size/50 limit is about 2 MB for a 104 MB file: room for a thousand rows of about 1.2 KB,
    // but far less than the whole list.
    if (waitForRestore) // the first thousand came back, the whole file went aside
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(aside).size() == size && QFileInfo(autosave).size() < size / 50, 60000);

    ::kill(static_cast<pid_t>(zorvane.processId()), SIGTERM);
    // Fifteen seconds, even though the huge file may still be in the middle of loading when the
    // signal arrives.
    QVERIFY(zorvane.waitForFinished(15000));
    QCOMPARE(zorvane.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zorvane.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!zorvane::link::gatewayPresent(workspace), 10000);
    // Nothing of the work was lost: either it was not touched yet, or it went aside whole.
    QVERIFY(QFileInfo(autosave).size() == size || QFileInfo(aside).size() == size);
}

// Runs two copies of Zorvane on one workspace: the second must end on its own with code 0 while
// the first keeps running.
void ZorvaneProcessTest::secondStartBringsTheFirstToTheFront() {
    QTemporaryDir temp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), temp.path());
    env.insert(QStringLiteral("ZORVANE_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    qputenv("temp", temp.path().toUtf8());
    const QString workspace = zorvane::link::workspaceFolder();
    const zorvane::test::GatewayGuard gateway(workspace);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
    QVERIFY(first.waitForStarted());
    // The socket file appears once the first copy is listening; a second copy started earlier
    // might not find it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(workspace + QStringLiteral("zorvane.socket")),
                             10000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
    // The second copy has to end within 10 s by itself, without being sent any signal.
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The first copy must keep running after the second has contacted it and exited.
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!zorvane::link::gatewayPresent(workspace), 10000);
}

// Help and version are answered by the copy that is asked, also while another Zorvane serves
// the same workspace, and without a display; they name the launcher and the version, never the
// place the binary was built in. A line that is not understood ends with 2 and says why, and
// the running copy goes on.
void ZorvaneProcessTest::commandLineIsAnsweredWhileAnotherRuns() {
    QTemporaryDir temp;
    // The default service URL and no emulator: only the command-line handling is examined here.
    QProcessEnvironment env = zorvaneEnvironment(temp.path());
    // The source texts: no translation of the system's language.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // LANGUAGE is removed as well, not only overridden through LC_ALL.
    env.remove(QStringLiteral("LANGUAGE"));
    qputenv("temp", temp.path().toUtf8());
    const QString workspace = zorvane::link::workspaceFolder();
    const zorvane::test::GatewayGuard gateway(workspace);

    // A running copy on the same workspace, so that the copies asked below run alongside it.
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(workspace + QStringLiteral("zorvane.socket")),
                             10000);

    // Without a platform or any display variable, a copy that tried to open a window could not;
    // the help and version cases run like this.
    QProcessEnvironment noDisplay = env;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        noDisplay.remove(QString::fromLatin1(name));
    const QString version = QStringLiteral("Zorvane " ZORVANE_VERSION "\n");
    const QString usage = QStringLiteral("Usage: zorvane [options]\n");
    // Each case gives the arguments, whether a display is offered, the expected exit code, texts
    // expected in standard output and the expected ending of standard error.
    const struct {
        QStringList arguments;
        bool display;
        int exitCode;
        QStringList output; // each is in what it prints on its standard output
        QString errors;     // how what it prints on its standard error ends
    } cases[] = {
        {{QStringLiteral("--version")}, false, 0, {version}, {}},
        {{QStringLiteral("-v")}, false, 0, {version}, {}},
        {{QStringLiteral("--help")},
         false,
         0,
         {usage, QStringLiteral("Zorvane " ZORVANE_VERSION ": "), QStringLiteral("--demo-device"),
          QStringLiteral("-v, --version"), QStringLiteral("-h, --help")},
         {}},
        // Help wins over what else is on the line.
        {{QStringLiteral("--demo-device"), QStringLiteral("-h"), QStringLiteral("--bogus")},
         false,
         0,
         {usage},
         {}},
        {{QStringLiteral("--bogus=1")},
         true,
         2,
         {},
         QStringLiteral("zorvane: unknown option '--bogus'\nTry 'zorvane --help' for the "
                        "options.\n")},
        // A single-dash word is one option, not letters that spell -v or -h.
        {{QStringLiteral("-verbose")},
         true,
         2,
         {},
         QStringLiteral("zorvane: unknown option '-verbose'\nTry 'zorvane --help' for the "
                        "options.\n")},
        {{QStringLiteral("list.csv")},
         true,
         2,
         {},
         QStringLiteral("zorvane: unexpected argument 'list.csv'\nTry 'zorvane --help' for "
                        "the options.\n")},
    };
    // Each case starts a fresh copy that must finish within 10 s.
    for (const auto& c : cases) {
        const QString what = c.arguments.join(QLatin1Char(' '));
        QProcess asked;
        // Only the cases marked with a display run with the offscreen platform; the others run
        // with `noDisplay`.
        asked.setProcessEnvironment(c.display ? env : noDisplay);
        asked.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), c.arguments);
        QVERIFY2(asked.waitForFinished(10000), qPrintable(what));
        const QString output = QString::fromUtf8(asked.readAllStandardOutput());
        const QString errors = QString::fromUtf8(asked.readAllStandardError());
        QVERIFY2(
            asked.exitStatus() == QProcess::NormalExit && asked.exitCode() == c.exitCode,
            qPrintable(
                QStringLiteral("%1: exit %2, %3").arg(what).arg(asked.exitCode()).arg(errors)));
        // An empty `output` list means nothing may be printed; a version case must print the
        // version line and nothing else; the other cases only require each listed text to appear
        // somewhere.
        if (c.output.isEmpty())
            QVERIFY2(output.isEmpty(), qPrintable(what + QStringLiteral(": ") + output));
        else if (c.output.first() == version)
            QCOMPARE(output, version);
        for (const QString& part : c.output)
            QVERIFY2(output.contains(part), qPrintable(what + QStringLiteral(": ") + output));
        // Qt may say a word of its own on the error path (no runtime folder, say).
        if (c.errors.isEmpty())
            QVERIFY2(errors.isEmpty(), qPrintable(what + QStringLiteral(": ") + errors));
        else
            QVERIFY2(errors.endsWith(c.errors), qPrintable(what + QStringLiteral(": ") + errors));
        // Neither stream may show the build or the source folder, in any case.
        for (const QString& text : {output, errors}) {
            QVERIFY2(!text.contains(QStringLiteral(ZORVANE_BINARY_DIR)), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral(ZORVANE_SOURCE_DIR)), qPrintable(text));
        }
    }
    // None of the cases may have stopped or disturbed the running copy.
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!zorvane::link::gatewayPresent(workspace), 10000);
}

// Kills Zorvane with SIGKILL and checks that the gateway it started ends by itself, after
// finishing a write already under way.
void ZorvaneProcessTest::aKilledWindowEndsItsGateway() {
    QFETCH(bool, writing);
    QTemporaryDir temp;
    // The emulator listens on a socket under the temp folder; the id from `addDevice` names its
    // device in every later call.
    zorvane::emulator::HidEmulator emulator;
    QVERIFY(emulator.listen(temp.path() + QStringLiteral("/emulator")));
    const quint32 device = emulator.addDevice();
    qputenv("temp", temp.path().toUtf8());
    const QString workspace = zorvane::link::workspaceFolder();
    const zorvane::test::GatewayGuard guard(workspace);

    QProcess zorvane;
    zorvane.setProcessEnvironment(zorvaneEnvironment(temp.path(), emulator.socketPath()));
    zorvane.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
    QVERIFY(zorvane.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(zorvane::link::gatewayPresent(workspace), 10000);
    // The pid of the process serving the presence path, taken as the gateway's, so that it can
    // still be watched after Zorvane is gone.
    const pid_t gateway = zorvane::test::socketServer(zorvane::link::presencePath(workspace));
    QVERIFY(gateway > 0);

    // A write that lasts a while, asked on the local channel while the window still lives.
    std::atomic<bool> answered = false;
    QString reply;
    std::thread asking;
    // A 120-character name makes the write long, and lets the record on the device be matched
    // afterwards.
    const QString name = QString(120, QLatin1Char('x'));
    if (writing) {
        // The gateway must have opened the device before its answers can be slowed down.
        QTRY_VERIFY_WITH_TIMEOUT(emulator.isOpen(device), 10000);
        emulator.faults(device).lateAnswerMs = 2;
        // The exchange file holds the texts that `kFileToDevice` sends to the device; it includes
        // `name`.
        QVERIFY(zorvane::link::writeTextsForDevice(zorvane::link::exchangeFilePath(workspace),
                                                   {QChar(0x11) + name +
                                                        QStringLiteral("\u0012"
                                                                       "1\u0012"
                                                                       "1\u0012"),
                                                    QStringLiteral("-")}));
        // `requestGateway` blocks until the gateway replies, so it runs on its own thread while
        // the main thread kills the window.
        asking = std::thread([&] {
            reply = zorvane::link::requestGateway(workspace,
                                                  QLatin1String(zorvane::link::kFileToDevice));
            answered = true;
        });
        // At least ten logged commands of the kind counted show the write is under way before the
        // kill.
        QTRY_VERIFY_WITH_TIMEOUT(emulator.commandLog(device).count(13) >= 10, 10000);
    }

    // SIGKILL cannot be caught, so Zorvane gets no chance to close its gateway; the gateway has to
    // notice by itself that its window is gone.
    QCOMPARE(::kill(pid_t(zorvane.processId()), SIGKILL), 0);
    QVERIFY(zorvane.waitForFinished(10000));
    if (writing) {
        // The write goes on to its end and is answered; the device holds all of it.
        const bool done = QTest::qWaitFor([&] { return answered.load(); }, 60000);
        // Killing the gateway makes the blocked request return, so the join below cannot wait
        // forever.
        if (!done)
            zorvane::test::killProcess(gateway); // ends the wait
        // Joined before any check, because a failed QVERIFY returns, and destroying a std::thread
        // that is still joinable calls std::terminate.
        asking.join();
        QVERIFY(done);
        QCOMPARE(reply, QLatin1String(zorvane::link::kReplyDone));
        // Exactly one record on the device, and it holds the whole name.
        QCOMPARE(emulator.model(device).records().size(), 1);
        QVERIFY(emulator.model(device).records().first().contains(name.toLatin1()));
    }
    // The emulator is served meanwhile: the gateway lets its device go as it ends.
    QTRY_VERIFY2_WITH_TIMEOUT(zorvane::test::processEnded(gateway),
                              "the gateway outlived its window", 10000);
    // The log must give the reason the gateway ended, and its last line must be "stopped".
    QFile log(zorvane::link::gatewayLogPath(workspace));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("the window that started the gateway is gone"));
    QCOMPARE(zorvane::link::lastGatewayLogLine(workspace), QStringLiteral("stopped"));
}

// A gateway started on its own must survive a Zorvane that is killed while using it.
void ZorvaneProcessTest::aGatewayStartedByHandOutlivesAKilledWindow() {
    QTemporaryDir temp;
    qputenv("temp", temp.path().toUtf8());
    const QString workspace = zorvane::link::workspaceFolder();
    const zorvane::test::GatewayGuard guard(workspace);
    const QProcessEnvironment env = zorvaneEnvironment(temp.path());

    QProcess byHand;
    byHand.setProcessEnvironment(env);
    // Started first, so a gateway is already present in the workspace when Zorvane starts.
    byHand.start(QStringLiteral(ZORVANE_BINARY_DIR "/Gateway"), {});
    QVERIFY(byHand.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(zorvane::link::gatewayPresent(workspace), 10000);

    QProcess zorvane;
    zorvane.setProcessEnvironment(env);
    zorvane.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
    QVERIFY(zorvane.waitForStarted());
    // Waiting for Zorvane's socket ensures the window is running before it is killed.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(workspace + QStringLiteral("zorvane.socket")),
                             10000);
    QCOMPARE(::kill(pid_t(zorvane.processId()), SIGKILL), 0);
    QVERIFY(zorvane.waitForFinished(10000));
    // Nothing tied it to that window: it goes on serving.
    QVERIFY(!byHand.waitForFinished(1000));
    QVERIFY(zorvane::link::gatewayPresent(workspace));
    // Asked to close, the gateway must then end within 5 s, which also cleans up after this test.
    QVERIFY(zorvane::link::closeGateway(workspace));
    QVERIFY(byHand.waitForFinished(5000));
}

// The test itself needs no GUI application; the programs it starts get the offscreen platform
// through their environment.
QTEST_GUILESS_MAIN(ZorvaneProcessTest)
#include "zorvane_process_test.moc"
