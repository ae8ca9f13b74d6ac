// The main window coming up as a user meets it: workspace, shipped database, offline and
// online start, the new-version prompt and the gateway's life cycle.

#include "app/core/store/database_recovery.h"
#include "app/gui/catalogue/add_step_dialog.h"
#include "app/gui/catalogue/catalogue_controller.h"
#include "app/gui/device/device_read_dialog.h"
#include "app/gui/device/device_write_dialog.h"
#include "app/gui/main_window.h"
#include "app/gui/session/session_dialog.h"
#include "app/gui/sync/new_version_dialog.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/presence.h"
#include "link/workspace.h"
#include "support/own_texts.h"
#include "support/shipped_texts.h"
#include "support/stray_gateways.h"
#include "support/window_part.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>

#include <sqlite3.h>

#include <csignal>

#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

using namespace zorvane;
using namespace test_support;

namespace {

// Points at the build folder, which holds system.dll, the Gateway program and catalogue-service.
// The next constant points at the source folder, whose catalogue sub-folder holds the JSON files
// the service serves.
const QString kBuild = QStringLiteral(ZORVANE_BINARY_DIR);
const QString kSource = QStringLiteral(ZORVANE_SOURCE_DIR);

// The shipped catalogue's texts, straight from its source.
// A process that has not ended; one that ended but that nobody has reaped yet counts as ended.
bool running(const QString& pid) {
    // The stat file exists only while the kernel still holds the process. An unknown pid, or one
    // already reaped, fails to open and counts as not running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    // The command name in parentheses may hold spaces or ')' itself, so the last ')' is searched
    // for. The state letter sits two bytes after it, past the space. In "123 (sh) Z 1 …",
    // afterName points at ')' and mid(afterName + 2, 1) is "Z", so the process counts as ended.
    const qsizetype afterName = fields.lastIndexOf(')');
    return afterName >= 0 && fields.mid(afterName + 2, 1) != "Z";
}

// Opens the file read-only, so a missing file is not created. It then gives the names of its
// tables. A file that cannot be opened gives an empty list.
QStringList tableNames(const QString& dbFile) {
    sqlite3* db = nullptr;
    QStringList names;
    if (sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // Sorting by name lets the tests compare the result with a literal, sorted list.
        sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' order by name",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // SQLite makes sqlite_sequence on its own for AUTOINCREMENT columns. It is dropped so that the
    // list holds only the tables of the schema.
    names.removeAll(QStringLiteral("sqlite_sequence"));
    return names;
}

// A folder that stands for the program's own folder: the shipped database and, when asked
// for, a Gateway that records each start before it becomes the real one.
struct ProgramFolder {
    // Deleted with the object, together with the copied database and the starts file.
    QTemporaryDir dir;
    explicit ProgramFolder(bool withGateway = false) {
        // A failed copy leaves the folder without the database. Tests that want it missing remove
        // it after construction, so they do not rely on this.
        QFile::copy(kBuild + QStringLiteral("/system.dll"), path() + QStringLiteral("/system.dll"));
        if (withGateway) {
            QFile script(path() + QStringLiteral("/Gateway"));
            script.open(QIODevice::WriteOnly);
            // The script appends its own pid to starts and then execs the real Gateway. exec keeps
            // the pid, so each recorded number is the gateway process itself. That is why a test
            // can kill or look up that pid under /proc.
            script.write(QStringLiteral("#!/bin/sh\necho $$ >> '%1/starts'\nexec '%2/Gateway'\n")
                             .arg(path(), kBuild)
                             .toUtf8());
            script.close();
            // Without the owner's execute bit the program could not launch the script.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    QString path() const { return dir.path(); }
    // One line per start, in the order of the starts. There is no file until the first start, so
    // the result is then empty.
    QStringList starts() const {
        QFile file(path() + QStringLiteral("/starts"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// The reference catalogue service on a free loopback port, serving the shipped catalogue's
// source or another folder.
class CatalogueService {
public:
    // Port 0 lets the service take a free port. The extra arguments come after the folder and
    // port, as with --app-version.
    explicit CatalogueService(const QStringList& extraArgs = {},
                              const QString& folder = kSource + QStringLiteral("/catalogue")) {
        process_.setProgram(kBuild + QStringLiteral("/catalogue-service"));
        process_.setArguments(QStringList{folder, QStringLiteral("--port"), QStringLiteral("0")} +
                              extraArgs);
        process_.start();
        process_.waitForStarted();
        // Waits, at most 5 s per wait, until a whole line has come. If none comes, readLine gives
        // nothing and url_ stays empty, which the tests check with isEmpty.
        while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        // The URL is the last space-separated word of the service's first output line.
        url_ = line.section(QLatin1Char(' '), -1);
    }
    ~CatalogueService() {
        // kill, then wait, so the process is reaped before the next test starts its own service.
        process_.kill();
        process_.waitForFinished();
    }
    QString url() const { return url_; }

private:
    QProcess process_;
    QString url_;
};

// A catalogue service that takes every connection and request and does not answer: it says
// nothing (Silent), sends a reply of 100 MB that trickles in (Trickle), or passes requests on to
// a real service, holding those for one path until released (Held).
class StandInService {
public:
    // In Silent mode neither branch of the read handler applies: the bytes are read, counted and
    // dropped, and the connection stays open.
    enum class Mode { Silent, Trickle, Held };

    // passTo is used only in Held mode, and only its port. heldPath is looked for in the request
    // line of each request.
    explicit StandInService(Mode mode, QString passTo = {}, QByteArray heldPath = {})
        : mode_(mode), passTo_(QUrl(passTo)), heldPath_(std::move(heldPath)) {
        // Loopback only, on a port the system picks. url() reads that port back.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // Several connections can be pending at one signal, so all of them are taken.
            while (QTcpSocket* socket = server_.nextPendingConnection())
                take(socket);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // Counts "GET " across all connections since construction. The tests use it to tell that the
    // window has sent its request and how many it sent.
    int requests() const { return requests_; }
    // The held requests, and those still to come, go on to the real service.
    void release() {
        // Set before pumping, so that pump no longer stops at the held path, for these sockets and
        // for any that come later.
        released_ = true;
        // QPointer turns null once a client socket is destroyed, and such links are skipped. The
        // upstream socket is a child of the client, so it goes with it.
        for (const auto& [socket, upstream] : links_)
            if (socket)
                pump(socket, upstream);
    }

private:
    void take(QTcpSocket* socket) {
        QTcpSocket* upstream = nullptr;
        if (mode_ == Mode::Held) {
            // Parented to the client socket so that it is deleted with it. Each client connection
            // gets its own upstream connection.
            upstream = new QTcpSocket(socket);
            links_.emplace_back(socket, upstream);
            // Requests that arrived before the upstream was connected wait in "pending". They are
            // pushed on once the upstream connects.
            QObject::connect(upstream, &QTcpSocket::connected, socket,
                             [this, socket, upstream] { pump(socket, upstream); });
            // Answers from the real service go back to the client unchanged.
            QObject::connect(upstream, &QTcpSocket::readyRead, socket,
                             [socket, upstream] { socket->write(upstream->readAll()); });
            QObject::connect(upstream, &QTcpSocket::disconnected, socket,
                             [socket] { socket->disconnectFromHost(); });
            // The host is always loopback; only the port comes from passTo.
            upstream->connectToHost(QHostAddress::LocalHost, quint16(passTo_.port()));
        }
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, upstream] {
            const QByteArray bytes = socket->readAll();
            // Counts the GETs in each chunk read. The count is made before forwarding, so held
            // requests are counted too.
            requests_ += int(bytes.count("GET "));
            if (upstream) {
                // Bytes pile up in a dynamic property of the socket. A request that came in pieces
                // waits there until its blank line has come.
                socket->setProperty("pending", socket->property("pending").toByteArray() + bytes);
                pump(socket, upstream);
            } else if (mode_ == Mode::Trickle && !socket->property("trickling").toBool()) {
                socket->setProperty("trickling", true);
                // The headers promise 100,000,000 bytes, but after "{" only 64 spaces go out every
                // 20 ms. That is 3,200 bytes a second, so the whole body would take about 31,250
                // s, nearly nine hours. Only the client's transfer time-out ends it.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Content-Length: 100000000\r\n\r\n{");
                // A child of the socket, so the timer stops and goes away with the connection.
                auto* trickle = new QTimer(socket);
                QObject::connect(trickle, &QTimer::timeout, socket,
                                 [socket] { socket->write(QByteArray(64, ' ')); });
                trickle->start(20);
            }
        });
    }
    // Passes the whole requests that came on to the real service, up to a held one.
    void pump(QTcpSocket* socket, QTcpSocket* upstream) {
        // Before the upstream connects, everything stays in pending. The connected handler calls
        // this function again.
        if (upstream->state() != QAbstractSocket::ConnectedState)
            return;
        QByteArray pending = socket->property("pending").toByteArray();
        // Each request runs up to and including the first blank line. For "GET /a
        // HTTP/1.1\r\nHost: h\r\n\r\n", end is the index of "\r\n\r\n", and left(end + 4) takes
        // the whole text.
        for (qsizetype end; (end = pending.indexOf("\r\n\r\n")) >= 0;) {
            const QByteArray request = pending.left(end + 4);
            // Only the request line, up to the first '\n', is matched against heldPath. Breaking
            // keeps the held request and every later one in pending, so the upstream still gets
            // them in order.
            if (!released_ && request.left(request.indexOf('\n')).contains(heldPath_))
                break;
            upstream->write(request);
            pending.remove(0, end + 4);
        }
        // The remainder is stored back, to be sent by a later read, connect or release.
        socket->setProperty("pending", pending);
    }

    Mode mode_;
    QUrl passTo_;
    QByteArray heldPath_;
    QTcpServer server_;
    int requests_ = 0;
    bool released_ = false;
    // Held mode only: each client socket with its upstream, so that release() can push what was
    // held.
    std::vector<std::pair<QPointer<QTcpSocket>, QTcpSocket*>> links_;
};

// sqlite3_open opens read-write and creates the file if it is missing. The "no tables" case relies
// on this after removing the file.
void execSql(const QString& file, const char* statements) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    char* error = nullptr;
    if (sqlite3_exec(db, statements, nullptr, nullptr, &error) != SQLITE_OK)
        qWarning("%s", error);
    sqlite3_free(error);
    sqlite3_close(db);
}

// The first column of the first row as text. The result is empty when the query fails to prepare
// or gives no row.
QString firstValue(const QString& file, const char* query) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// An empty array when the file cannot be opened. The tests compare it with a set-aside copy, so a
// missing copy fails the comparison.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped catalogue's source in `folder`, but for new names of one category of the second
// library and of its first program, in Russian and in English.
bool serveRenamedCategory(const QString& folder) {
    // Copies every JSON file of the catalogue source. A copy fails when the target already exists,
    // so this needs an empty folder.
    const QDir source(kSource + QStringLiteral("/catalogue"));
    for (const QString& name : source.entryList({QStringLiteral("*.json")}, QDir::Files))
        if (!QFile::copy(source.filePath(name), folder + QLatin1Char('/') + name))
            return false;
    const QString texts = folder + QStringLiteral("/libraries.json");
    QString content = QString::fromUtf8(fileBytes(texts));
    // The names are given with their quotes, so only whole JSON string values match, not longer
    // names that contain them.
    const std::pair<const char*, const char*> renamed[] = {
        {"\"Спорт и восстановление\"", "\"Спорт и отдых\""},
        {"\"Восстановление мышц\"", "\"Мышцы\""},
        {"\"Sport and recovery\"", "\"Sport and leisure\""},
        {"\"Muscle recovery\"", "\"Muscles\""},
    };
    for (const auto& [before, after] : renamed) {
        // Each name must occur exactly once. If the source changes, setup then fails instead of
        // renaming nothing or more than the one category and program.
        if (content.count(QString::fromUtf8(before)) != 1)
            return false;
        content.replace(QString::fromUtf8(before), QString::fromUtf8(after));
    }
    QFile file(texts);
    // Truncate is needed because the new content is shorter; without it the end of the old file
    // would stay.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content.toUtf8()) > 0;
}

// Binding to port 0 makes the system pick a free port. The socket closes when the function
// returns, so the number is free at that moment but not reserved.
QString freePort() {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return QString::number(socket.localPort());
}

bool hasDigitsOnly(const QString& text) {
    // Matches text made only of digits, with optional white space around them: " 12 " matches,
    // while "v 12" and "" do not.
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d+\\s*$"));
    return digits.match(text).hasMatch();
}

// Every text a user can see on a window, with the place it stands.
QStringList visibleTexts(QWidget* window) {
    // Each entry is "objectName=text". Callers take section('=', 1), which keeps everything after
    // the first '=', so a text that itself holds '=' stays whole.
    QStringList texts;
    for (auto* label : window->findChildren<QLabel*>())
        texts << label->objectName() + QLatin1Char('=') + label->text();
    for (auto* button : window->findChildren<QAbstractButton*>())
        texts << button->objectName() + QLatin1Char('=') + button->text();
    for (auto* edit : window->findChildren<QLineEdit*>())
        if (!edit->parentWidget()->inherits("QComboBox"))
            texts << edit->objectName() + QLatin1Char('=') + edit->text();
    for (auto* box : window->findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            texts << box->objectName() + QLatin1Char('=') + box->itemText(i);
    // Only the headers of shown columns count, since hidden ones are not seen.
    for (auto* view : window->findChildren<QTableView*>())
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                texts << view->objectName() + QStringLiteral(" header=") +
                             view->model()->headerData(c, Qt::Horizontal).toString();
    for (auto* tree : window->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts << tree->objectName() + QLatin1Char('=') + (*it)->text(0);
    return texts;
}

} // namespace

// Takes the place of the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed over, in order. Tests compare the whole list, so a second open would show.
    QList<QUrl> urls;
    // Q_INVOKABLE lets QDesktopServices::setUrlHandler call it by the name "open".
    Q_INVOKABLE void open(const QUrl& url) { urls << url; }
};

class StartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp_;
    // Every text passed to the message hook, in order, so tests can check both the count and the
    // wording. temp_ is created once for the whole test object and emptied after each test.
    QStringList messages_;

    MainWindow::Options optionsFor(const ProgramFolder& program) const {
        // The workspace path is joined directly with file names, as in workspace + "system.dll",
        // both here and in the expected messages.
        return {program.path(), link::workspaceFolder()};
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each data row.
    void init() {
        QVERIFY(temp_.isValid());
        // The expected messages place the workspace at the temp folder's zorvane5/, so every test
        // starts there with a fresh, empty workspace.
        qputenv("temp", temp_.path().toUtf8());
        // Each test gets its own link port, chosen free at that moment.
        qputenv("ZORVANE_LINK_PORT", freePort().toUtf8());
        // Tests that start no service find none at this loopback address. Tests with a service
        // overwrite the variable with its URL.
        qputenv("ZORVANE_SERVICE_URL", "http://127.0.0.1:9");
        messages_.clear();
        // Messages are collected instead of shown, so a test never blocks on a message box.
        ui::setMessageHook([this](const QString& text) { messages_ << text; });
        // Clears the modal hook a previous test set, so its answers do not leak into the next
        // test.
        ui::setModalHook({});
    }

    void cleanup() {
        // Also the gateway of a window a failed check left without closing it.
        test::endGateway(link::workspaceFolder());
        // cleanup also runs after a failed check, so no gateway is left for the next test to find.
        test::endChildGateways();
        // The folder is emptied and made again: the next init needs it to exist, and the workspace
        // under it must be absent again.
        QDir(temp_.path()).removeRecursively();
        QDir().mkpath(temp_.path());
    }

    void firstStartPreparesTheWorkspace() {
        // A folder holding only the shipped database, with no recorded gateway.
        ProgramFolder program;
        const QString workspace = link::workspaceFolder();
        // cleanup removed the folder, so this start is the first one.
        QVERIFY(!QFileInfo::exists(workspace));
        {
            // Scoped, so the window is destroyed before its files are checked and before the
            // second start.
            MainWindow window(optionsFor(program));
            QVERIFY(window.created());
            // No list file yet; the mark of a changed list goes after the version.
            QCOMPARE(window.windowTitle(), QStringLiteral("ZORVANE v.5.7[*]"));
            // The height adds the menu bar's own height to the fixed 708, so the check holds for
            // any menu bar style.
            QCOMPARE(window.size(), QSize(969, 708 + window.menuBar->height()));
        }
        // The shipped database was copied into the workspace on this start.
        QVERIFY(QFileInfo(workspace + QStringLiteral("system.dll")).isFile());

        // A different shipped file beside the program never replaces the user's copy.
        const QByteArray before = [&] {
            // The bytes of the user's copy, read before the shipped file is changed.
            QFile f(workspace + QStringLiteral("system.dll"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // The old file is removed first, so the new one holds only the text below and surely
        // differs.
        QFile::remove(program.path() + QStringLiteral("/system.dll"));
        QFile other(program.path() + QStringLiteral("/system.dll"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("not the same file");
        other.close();
        {
            MainWindow window(optionsFor(program));
            QVERIFY(window.created());
        }
        QFile after(workspace + QStringLiteral("system.dll"));
        QVERIFY(after.open(QIODevice::ReadOnly));
        // Byte for byte the same: the second start kept the existing copy.
        QCOMPARE(after.readAll(), before);
        // Neither start reported anything.
        QVERIFY(messages_.isEmpty());
    }

    void shippedFileWithoutUserTablesGetsThem() {
        // The user tables are dropped from the shipped file itself, before any start.
        ProgramFolder program;
        const QString shipped = program.path() + QStringLiteral("/system.dll");
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(shipped.toUtf8().constData(), &db), SQLITE_OK);
        // Errors are ignored here; the next check shows that the drop worked.
        sqlite3_exec(db, "drop table my_groups; drop table my_frequences;", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        QVERIFY(!tableNames(shipped).contains(QStringLiteral("my_groups")));

        MainWindow window(optionsFor(program));
        QVERIFY(window.created());
        const QStringList tables =
            tableNames(link::workspaceFolder() + QStringLiteral("system.dll"));
        // Sorted, without sqlite_sequence, and again holding both user tables, which the start
        // created in the workspace copy.
        QCOMPARE(tables, (QStringList{"frequences", "groups", "languages", "libraries",
                                      "my_frequences", "my_groups", "progs", "versions"}));
    }

    // Every message a start can end on names the file and gives the system's reason.
    void aStartThatCannotPrepareItsFilesSaysWhy_data() {
        // trouble names the bad path under the temp folder, or "database folder". told holds the
        // expected opening of each message, in order.
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QStringList>("told"); // per message, what it says; "@" the temp folder
        // %1 is replaced per row with the trouble path.
        const QString cannotCreate = QStringLiteral("Could not create the folder @/%1/zorvane5/: ");
        const QString cannotCopy = QStringLiteral("Could not copy the catalogue database ");
        // Two missing levels: making the folder fails, then the copy into it fails, so two
        // messages.
        QTest::newRow("a missing parent")
            << "missing/parent"
            << QStringList{cannotCreate.arg("missing/parent") +
                               "the folder @/missing does not exist (No such file or directory).",
                           cannotCopy};
        // A plain file stands where a folder is needed, which gives the same two messages with
        // another reason.
        QTest::newRow("a file in the way")
            << "file"
            << QStringList{cannotCreate.arg("file") + "@/file is not a folder (Not a directory).",
                           cannotCopy};
        // A folder named system.dll takes the database's place, so only opening it fails, with one
        // message.
        QTest::newRow("a database that cannot be opened")
            << "database folder"
            << QStringList{"The catalogue database @/zorvane5/system.dll cannot be opened: "
                           "unable to open database file"};
    }
    void aStartThatCannotPrepareItsFilesSaysWhy() {
        QFETCH(QString, trouble);
        QFETCH(QStringList, told);
        ProgramFolder program;
        MainWindow::Options options = optionsFor(program);
        // That case keeps the default workspace and blocks only the database file.
        if (trouble == QLatin1String("database folder")) {
            QVERIFY(QDir().mkpath(options.workspace + QStringLiteral("system.dll")));
        } else {
            if (trouble == QLatin1String("file"))
                QVERIFY(QFile(temp_.path() + QStringLiteral("/file")).open(QIODevice::WriteOnly));
            // The workspace moves under the temp folder with the trouble path, ending in
            // "/zorvane5/" like the expected messages.
            options.workspace = temp_.path() + QLatin1Char('/') + trouble + "/zorvane5/";
        }
        MainWindow window(options);
        QVERIFY(!window.created());
        QCOMPARE(messages_.size(), told.size());
        // Only the opening must match. QString(told[i]) is a copy, because replace changes the
        // string it is called on.
        for (qsizetype i = 0; i < told.size(); ++i)
            QVERIFY2(messages_[i].startsWith(QString(told[i]).replace(u'@', temp_.path())),
                     qPrintable(messages_[i]));
        // The copy names both files and why it failed.
        if (told.size() == 2)
            QVERIFY2(messages_[1].contains(program.path() + QStringLiteral("/system.dll to ") +
                                           options.workspace + QStringLiteral("system.dll: ")) &&
                         !messages_[1].endsWith(QStringLiteral(": ")),
                     qPrintable(messages_[1]));
    }

    void aCatalogueWithoutLanguagesNamesItsFile() {
        ProgramFolder program;
        // The database is placed in the workspace before the start, so the start uses this changed
        // copy.
        const QString file = link::workspaceFolder() + QStringLiteral("system.dll");
        QVERIFY(QDir().mkpath(link::workspaceFolder()));
        QVERIFY(QFile::copy(program.path() + QStringLiteral("/system.dll"), file));
        // QFile::copy keeps the source's permissions. This makes the copy writable for the owner,
        // so execSql can change it.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        execSql(file, "delete from languages");
        MainWindow window(optionsFor(program));
        QVERIFY(window.created());
        window.show();
        // The message comes when the form is shown, so the test waits for that first (QTRY polls,
        // 5 s by default).
        QTRY_VERIFY(window.formShown());
        QCOMPARE(messages_, QStringList{QStringLiteral("The catalogue %1 holds no language: its "
                                                       "table \"languages\" is empty.")
                                            .arg(file)});
    }

    void missingShippedDatabaseEndsTheStartAndItsGateway() {
        // With a recorded Gateway, so its pids can be checked after the failed start.
        ProgramFolder program(true);
        QFile::remove(program.path() + QStringLiteral("/system.dll"));
        MainWindow window(optionsFor(program));
        QVERIFY(!window.created());
        QCOMPARE(messages_.size(), 1);
        // The reason after ": " comes from the system, so only the opening with both paths is
        // compared.
        QVERIFY2(messages_.first().startsWith(
                     QStringLiteral("Could not copy the catalogue database %1/system.dll to "
                                    "%2system.dll: ")
                         .arg(program.path(), link::workspaceFolder())),
                 qPrintable(messages_.first()));
        // No gateway stays behind (one started and left alone would serve its channel within a
        // fraction of that second).
        QTest::qWait(1000);
        // The workspace has no gateway present after the wait.
        QVERIFY(!link::gatewayPresent(link::workspaceFolder()));
        // Every recorded start has ended, including one that ended but is not yet reaped (see
        // running()).
        for (const QString& pid : program.starts())
            QVERIFY2(!running(pid), qPrintable(pid));
    }

    void workspaceOfAnotherUserIsRefused() {
        // Only root can change a folder's owner, so other users skip the test.
        if (::getuid() != 0)
            QSKIP("only root can give a folder to another user");
        const QString workspace = link::workspaceFolder();
        QVERIFY(QDir().mkpath(workspace));
        // Gives the workspace to another user and group id before the program starts.
        QVERIFY(::chown(QFile::encodeName(workspace).constData(), 4242, 4242) == 0);
        ProgramFolder program;
        MainWindow window(optionsFor(program));
        QVERIFY(!window.created());
        // The catalogue is not read yet, so the message is the English one.
        QCOMPARE(messages_, QStringList{QStringLiteral("The folder %1 belongs to another user. "
                                                       "Zorvane keeps its data only in a folder "
                                                       "of its own user.")
                                            .arg(workspace)});
        // Nothing was copied into the refused folder.
        QVERIFY(!QFileInfo::exists(workspace + QStringLiteral("system.dll")));
    }

    void aStartThatEndsStopsTheGatewayItStarted() {
        // Like the missing-database test, but the window is destroyed before the wait, and the
        // wait is longer.
        ProgramFolder program(true);
        QFile::remove(program.path() + QStringLiteral("/system.dll"));
        {
            MainWindow window(optionsFor(program));
            QVERIFY(!window.created());
        }
        // Left running, it would be serving the workspace well within this time.
        QTest::qWait(3000);
        // The gateway must be gone after the window's destruction.
        QVERIFY(!link::gatewayPresent(link::workspaceFolder()));
    }

    void offlineStartShowsTheShippedCatalogue_data() {
        // langIni is written as the workspace's lang.ini; empty means there is no file. language
        // is the language id expected.
        QTest::addColumn<QString>("langIni");
        QTest::addColumn<QString>("language");
        // No file gives language 1. "2\r\n" gives 2 with Windows line ends, and "  3 \n" gives 3
        // once the white space is trimmed.
        QTest::newRow("no lang.ini") << QString() << "1";
        QTest::newRow("English") << "2\r\n"
                                 << "2";
        QTest::newRow("German, spaces") << "  3 \n"
                                        << "3";
        // Language 5 is not offered, so the start falls back to language 1.
        QTest::newRow("no longer offered") << "5\r\n"
                                           << "1";
    }
    void offlineStartShowsTheShippedCatalogue() {
        QFETCH(QString, langIni);
        QFETCH(QString, language);
        ProgramFolder program;
        QDir().mkpath(link::workspaceFolder());
        if (!langIni.isEmpty()) {
            QFile file(link::workspaceFolder() + QStringLiteral("lang.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(langIni.toUtf8());
        }
        MainWindow window(optionsFor(program));
        QVERIFY(window.created());
        window.show();
        QTRY_VERIFY(window.formShown());
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));

        // Column 1's header must be the shipped text in the chosen language.
        QCOMPARE(window.compositionView->model()->headerData(1, Qt::Horizontal).toString(),
                 shippedText(language, QStringLiteral("330")));
        QCOMPARE(window.languageBox->count(), 3); // the hidden language is not offered
        QCOMPARE(window.languageBox->itemText(0), QStringLiteral("Русский"));
        // Ids 1 to 3 sit at box indexes 0 to 2: language "3" gives index 2.
        QCOMPARE(window.languageBox->currentIndex(), language.toInt() - 1);
        // Four libraries, the first one chosen at start.
        QCOMPARE(window.libraryBox->count(), 4);
        QCOMPARE(window.libraryBox->currentIndex(), 0);
        QCOMPARE(window.libraryLabel->text(), shippedText(language, QStringLiteral("326")));
        QCOMPARE(window.languageLabel->text(), shippedText(language, QStringLiteral("345")));
        QCOMPARE(window.complexNameEdit->text(), shippedText(language, QStringLiteral("8886")));
        QCOMPARE(window.divideByThreeAction->text(),
                 shippedText(language, QStringLiteral("30477")));

        // The first library's categories, the first one open, its programs under it.
        QVERIFY(window.catalogueTree->topLevelItemCount() > 0);
        QTreeWidgetItem* first = window.catalogueTree->topLevelItem(0);
        QVERIFY(first->isExpanded());
        QVERIFY(first->childCount() > 0);
        // The others closed, each with the mark that it opens (its programs come then).
        for (int i = 1; i < window.catalogueTree->topLevelItemCount(); ++i) {
            QVERIFY(!window.catalogueTree->topLevelItem(i)->isExpanded());
            // hasChildren is true for a closed category although its items come only when it
            // opens.
            QVERIFY(window.catalogueTree->model()->hasChildren(
                window.catalogueTree->model()->index(i, 0)));
        }
        // The controller keeps exactly as many nodes as there are program items under all
        // categories.
        QCOMPARE(part<CatalogueController>(window, "catalogueController").treeNodes().size(), [&] {
            int n = 0;
            for (int i = 0; i < window.catalogueTree->topLevelItemCount(); ++i)
                n += window.catalogueTree->topLevelItem(i)->childCount();
            return n;
        }());

        // No control shows a bare text identifier.
        for (const QString& text : visibleTexts(&window))
            QVERIFY2(!hasDigitsOnly(text.section(QLatin1Char('='), 1)), qPrintable(text));
    }

    void dialogsAreLabelledToo() {
        ProgramFolder program;
        MainWindow window(optionsFor(program));
        // The dialogs are taken before the window is shown. Their texts must already be set once
        // the form is shown, without opening them.
        auto& writeDialog = part<DeviceWriteDialog>(window, "deviceWriteDialog");
        auto& readDialog = part<DeviceReadDialog>(window, "deviceReadDialog");
        auto& addStep = part<AddStepDialog>(window, "addStepDialog");
        window.show();
        QTRY_VERIFY(window.formShown());
        // Language 1, since no lang.ini is written.
        QCOMPARE(addStep.windowTitle(), shippedText(QStringLiteral("1"), QStringLiteral("8891")));
        QCOMPARE(addStep.unitBox->count(), 2);
        QCOMPARE(addStep.unitBox->itemText(1),
                 shippedText(QStringLiteral("1"), QStringLiteral("8895")));
        QCOMPARE(writeDialog.windowTitle(),
                 shippedText(QStringLiteral("1"), QStringLiteral("25088")));
        QCOMPARE(readDialog.windowTitle(), writeDialog.windowTitle());
        // The two dialogs have different fixed sizes but the same title.
        QCOMPARE(writeDialog.size(), QSize(427, 225));
        QCOMPARE(readDialog.size(), QSize(428, 130));
        // The written list starts hidden.
        QVERIFY(writeDialog.writtenList->isHidden());
        for (const QString& text : visibleTexts(&addStep))
            QVERIFY2(!hasDigitsOnly(text.section(QLatin1Char('='), 1)), qPrintable(text));
    }

    void libraryChoiceRebuildsTheTree() {
        ProgramFolder program;
        MainWindow window(optionsFor(program));
        window.show();
        QTRY_VERIFY(window.formShown());
        // The first library's first category, kept to see that the tree changed.
        const QString firstCategory = window.catalogueTree->topLevelItem(0)->text(0);
        window.libraryBox->setCurrentIndex(1);
        QVERIFY(window.catalogueTree->topLevelItemCount() > 0);
        // A different first category proves the tree was rebuilt for library 1.
        QVERIFY(window.catalogueTree->topLevelItem(0)->text(0) != firstCategory);
        // The user library holds only the user category, with no programs yet.
        window.libraryBox->setCurrentIndex(3);
        // One category, in the user library, named by the shipped text.
        QCOMPARE(window.catalogueTree->topLevelItemCount(), 1);
        QCOMPARE(window.catalogueTree->topLevelItem(0)->text(0),
                 shippedText(QStringLiteral("1"), QStringLiteral("8889")));
        QCOMPARE(window.catalogueTree->topLevelItem(0)->childCount(), 0);
        // With no program items there are no controller nodes either.
        QVERIFY(part<CatalogueController>(window, "catalogueController").treeNodes().isEmpty());
    }

    void newVersionPrompt_data() {
        // announced is the version the service reports; prompt says whether a prompt is expected.
        QTest::addColumn<QString>("announced");
        QTest::addColumn<bool>("prompt");
        // The prompt comes for any version that differs from 5.7, older as well as newer. Spaces
        // around the same version do not count as a difference.
        QTest::newRow("newer") << "5.8" << true;
        QTest::newRow("older") << "5.6" << true;
        QTest::newRow("same, spaces around") << " 5.7 " << false;
        QTest::newRow("same") << "5.7" << false;
    }
    void newVersionPrompt() {
        QFETCH(QString, announced);
        QFETCH(bool, prompt);
        // A real service that reports the row's version.
        CatalogueService service({QStringLiteral("--app-version"), announced});
        QVERIFY(!service.url().isEmpty());
        qputenv("ZORVANE_SERVICE_URL", service.url().toUtf8());
        int prompts = 0;
        QStringList shown;
        // Every modal dialog is counted. A NewVersionDialog has its four texts recorded and its
        // Cancel clicked, and the dialog's result is returned as the answer.
        ui::setModalHook([&](QDialog* dialog) {
            ++prompts;
            dialog->show();
            auto* update = qobject_cast<NewVersionDialog*>(dialog);
            if (!update)
                return 0;
            shown = QStringList{update->windowTitle(), update->messageLabel->text(),
                                update->downloadButton->text(), update->cancelButton->text()};
            QTest::mouseClick(update->cancelButton, Qt::LeftButton);
            return update->result();
        });
        ProgramFolder program;
        MainWindow window(optionsFor(program));
        window.show();
        // refreshDone waits for the whole exchange with the service, the version check included.
        QTRY_VERIFY(window.refreshDone());
        // Exactly one prompt when expected, and none otherwise.
        QCOMPARE(prompts, prompt ? 1 : 0);
        if (prompt) {
            // No lang.ini, so the prompt is in language 1.
            const QString ru = QStringLiteral("1");
            QCOMPARE(shown, (QStringList{shippedText(ru, QStringLiteral("8925")),
                                         shippedText(ru, QStringLiteral("8926")),
                                         shippedText(ru, QStringLiteral("8927")),
                                         shippedText(ru, QStringLiteral("8928"))}));
        }
        QVERIFY(window.isVisible()); // Cancel goes on with the loaded catalogue
        QVERIFY(window.catalogueTree->topLevelItemCount() > 0);
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
    }

    // The service owns the catalogue's text table and replaces it at every refresh. The
    // program's own texts come from its translations, so a served catalogue that has none of
    // them still shows them in the chosen language; what the catalogue words stays its own.
    void ownTextsOutliveTheServedTextTable() {
        // The catalogue's source holds no text of the program's own: served as it is.
        const QString servedTexts =
            shippedCatalogueFile("libraries.json").value("1").toObject().keys().join(u' ');
        // The keys of entry "1" of libraries.json must exist and hold no five-digit key beginning
        // with 4.
        QVERIFY(!servedTexts.isEmpty());
        QVERIFY2(!servedTexts.contains(QRegularExpression(QStringLiteral("\\b4\\d{4}\\b"))),
                 qPrintable(servedTexts));
        // The service serves the source unchanged, so its text table replaces the local one at
        // refresh.
        CatalogueService service;
        QVERIFY(!service.url().isEmpty());
        qputenv("ZORVANE_SERVICE_URL", service.url().toUtf8());
        // A CSV list starting with a UTF-8 byte order mark, with two complexes of one program
        // each. The message below expects problems in one of them.
        const QString list = temp_.path() + QStringLiteral("/list.csv");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF\"One\";\"1\";\"x\";\"1\";\"105;0\"\r\n"
                   "\"Two\";\"1\";\"x\";\"1\";\"9999;0\"\r\n");
        file.close();
        // Every file dialog answers with this list, so each click on Open loads it again.
        ui::setFileDialogHook([&](const ui::FileDialogRequest&) { return list; });
        QStringList sessionTexts;
        // A SessionDialog has its title and print button text recorded. Returning 0 answers
        // without showing it, and other dialogs get 0 too.
        ui::setModalHook([&](QDialog* dialog) {
            if (auto* session = qobject_cast<SessionDialog*>(dialog))
                sessionTexts = QStringList{session->windowTitle(), session->printButton->text()};
            return 0;
        });
        ProgramFolder program;
        MainWindow window(optionsFor(program));
        window.show();
        // A real service with a full refresh gets 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(window.refreshDone(), 15000);
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
        QTest::mouseClick(window.openListButton, Qt::LeftButton);
        // Both complexes were loaded despite the problem in one.
        QCOMPARE(window.complexListView->model()->rowCount(), 2);

        // Pairs of box index and language id: index 2 is language "3", index 0 is language "1".
        // Two switches test that the texts follow each one.
        const std::pair<int, QString> languages[] = {{2, QStringLiteral("3")},
                                                     {0, QStringLiteral("1")}};
        for (const auto& [index, language] : languages) {
            window.languageBox->setCurrentIndex(index);
            // The program's own text for this language, looked up by its context and source text.
            const auto own = [&](const char* context, const char* source) {
                return ownText(language, context, source);
            };
            const std::pair<ui::ImageButton*, QString> tips[] = {
                {window.openListButton, own("zorvane::MainWindow", "Open a list")},
                {window.addProgramButton,
                 own("zorvane::MainWindow", "Add the selected program to the complex")},
                {window.removeStepButton, own("zorvane::MainWindow", "Delete the frequency")},
                {window.sessionButton,
                 own("SessionTimeline", "Session: the timeline of the selected complex or of "
                                        "the whole list, to print or to save as PDF")},
            };
            for (const auto& [button, tip] : tips)
                QCOMPARE(button->toolTip(), tip);
            // Only the first line of the tooltip is compared; further lines may follow it.
            QCOMPARE(window.writeDeviceButton->toolTip().section(QLatin1Char('\n'), 0, 0),
                     own("zorvane::DeviceListTransfer", "Write the list to the device"));
            // The pause header is the catalogue's.
            QCOMPARE(window.compositionView->model()->headerData(3, Qt::Horizontal).toString(),
                     shippedText(language, QStringLiteral("332")));

            // A message of the program's own: the list with an unknown program, opened again.
            messages_.clear();
            // Opening the same list again gives exactly one message.
            QTest::mouseClick(window.openListButton, Qt::LeftButton);
            QCOMPARE(messages_.size(), 1);
            QVERIFY2(messages_.first().startsWith(
                         own("ComplexList",
                             "The list holds %1 complexes; %2 problems were found in %3 of them.")
                             .arg(2)
                             .arg(1)
                             .arg(1)),
                     qPrintable(messages_.first()));

            // The session view.
            sessionTexts.clear();
            // The recorded session texts must be in the chosen language too.
            QTest::mouseClick(window.sessionButton, Qt::LeftButton);
            QCOMPARE(sessionTexts, (QStringList{own("SessionTimeline", "Session"),
                                                own("SessionTimeline", "Print / PDF")}));
        }
        // The hook is reset so that later tests do not get this list.
        ui::setFileDialogHook({});
    }

    void downloadOpensThePageAndCloses() {
        // 5.8 differs from the program's version, so the prompt comes.
        CatalogueService service({QStringLiteral("--app-version"), QStringLiteral("5.8")});
        qputenv("ZORVANE_SERVICE_URL", service.url().toUtf8());
        UrlCatcher catcher;
        // Both schemes go to the catcher, so no browser opens and the URL can be checked.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        // The hook takes every modal dialog to be the prompt and clicks Download.
        ui::setModalHook([](QDialog* dialog) {
            dialog->show();
            QTest::mouseClick(qobject_cast<NewVersionDialog*>(dialog)->downloadButton,
                              Qt::LeftButton);
            return dialog->result();
        });
        ProgramFolder program;
        MainWindow window(optionsFor(program));
        window.show();
        QTRY_VERIFY(window.refreshDone());
        // Exactly one URL opened, the download page built in at compile time.
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral(ZORVANE_DOWNLOAD_URL))});
        // After Download the window closes on its own.
        QTRY_VERIFY(!window.isVisible());
        // The handlers are removed so that later tests are not caught.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    // The service takes the request and keeps it: the window shows the local catalogue at once
    // and answers the user while the request hangs, saying only that it is updating; the
    // refresh costs one time-out and brings nothing.
    void aServiceThatDoesNotAnswerCostsTheUserNothing_data() {
        // The mode is stored as an int and cast back to the enum in the test.
        QTest::addColumn<int>("mode");
        QTest::newRow("silent") << int(StandInService::Mode::Silent);
        QTest::newRow("trickling a huge reply") << int(StandInService::Mode::Trickle);
    }
    void aServiceThatDoesNotAnswerCostsTheUserNothing() {
        QFETCH(int, mode);
        StandInService service{StandInService::Mode(mode)};
        qputenv("ZORVANE_SERVICE_URL", service.url().toUtf8());
        // With a recorded gateway, so the window starts it as in a real start.
        ProgramFolder program(true);
        MainWindow::Options options = optionsFor(program);
        options.serviceConnectTimeoutMs = 500;
        options.serviceTransferTimeoutMs = 4000;
        MainWindow window(options);
        QTreeWidget* tree = window.catalogueTree;

        // What the user meets once the service holds the request, looked at from whatever wait
        // the window may be in.
        struct Seen {
            // Each field records one thing seen at that moment, so the checks can run after the
            // timer's lambda.
            bool formShown = false;
            int categories = 0;
            QString clicked;
            QString details;
            QString libraryLabel;
        };
        std::optional<Seen> seen;
        // Ticks every 10 ms. The first tick after the service has counted a request records what
        // the user meets, once, from within whatever wait the window is in.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &window, [&] {
            // Once seen is set, or while no request has come, the tick does nothing.
            if (seen || service.requests() == 0)
                return;
            Seen now;
            now.formShown = window.formShown();
            now.categories = tree->topLevelItemCount();
            // Clicks the first program of the first category. Its details must show at once,
            // without the service.
            if (now.categories > 0 && tree->topLevelItem(0)->childCount() > 0) {
                QTreeWidgetItem* first = tree->topLevelItem(0)->child(0);
                now.clicked = first->text(0);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  tree->visualItemRect(first).center());
                now.details = window.detailsView->toPlainText();
            }
            // A language switch asks the service nothing either.
            window.languageBox->setCurrentIndex(1);
            // Recorded right after the switch to index 1; it must be in language "2".
            now.libraryLabel = window.libraryLabel->text();
            seen = now;
        });
        look.start(10);
        window.show();
        // Up to 10 s for the service to get its request and the look to be taken.
        QTRY_VERIFY_WITH_TIMEOUT(seen.has_value(), 10000);
        QVERIFY(seen->formShown);
        QVERIFY(seen->categories > 0);
        QVERIFY(!seen->clicked.isEmpty());
        QVERIFY2(seen->details.contains(seen->clicked), qPrintable(seen->details));
        QCOMPARE(seen->libraryLabel, shippedText(QStringLiteral("2"), QStringLiteral("326")));

        // Meanwhile a small notice says where the catalogue is being updated from.
        QTRY_VERIFY_WITH_TIMEOUT(window.catalogueUpdateLabel->isVisible(), 3000);
        // The notice names the service's URL, in language "2" after the switch.
        QCOMPARE(window.catalogueUpdateLabel->text(),
                 ownText("2", "zorvane::MainWindow", "Updating the catalogue from %1 …")
                     .arg(service.url()));
        QVERIFY(window.catalogueUpdateProgress->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(window.refreshDone(), 15000);
        // One request in all: the time-out brought no second request, and the language switch
        // asked nothing.
        QCOMPARE(service.requests(), 1);
        // The notice and its progress bar are hidden again once the refresh has ended.
        QVERIFY(!window.catalogueUpdateLabel->isVisible());
        QVERIFY(!window.catalogueUpdateProgress->isVisible());
        // The language chosen during the wait stays.
        QCOMPARE(window.libraryLabel->text(),
                 shippedText(QStringLiteral("2"), QStringLiteral("326")));
        QVERIFY(tree->topLevelItemCount() > 0);
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
    }

    // The service answers with a newer catalogue while the user works: it takes the place of
    // the one shown, and the user's library, open category, chosen program, typed names and
    // composition stay. The new-version prompt comes after it.
    void aRefreshedCatalogueTakesThePlaceOfTheShownOne() {
        // A folder serving the source with one category and one program renamed.
        QTemporaryDir served;
        QVERIFY(serveRenamedCategory(served.path()));
        CatalogueService real({QStringLiteral("--app-version"), QStringLiteral("5.8")},
                              served.path());
        QVERIFY(!real.url().isEmpty());
        // Requests for the versions path are held. All others pass on to the real service.
        StandInService service(StandInService::Mode::Held, real.url(), "/zorvane/getversions");
        qputenv("ZORVANE_SERVICE_URL", service.url().toUtf8());
        ProgramFolder program(true);
        MainWindow::Options options = optionsFor(program);
        // A transfer time-out of 5 s.
        options.serviceTransferTimeoutMs = 5000;
        MainWindow window(options);
        QTreeWidget* tree = window.catalogueTree;
        QStringList shownAtPrompt;
        // At each modal dialog the second category's name is recorded, which shows what the tree
        // held when the prompt opened. Only the prompt is shown and cancelled.
        ui::setModalHook([&](QDialog* dialog) {
            shownAtPrompt << tree->topLevelItem(1)->text(0);
            auto* prompt = qobject_cast<NewVersionDialog*>(dialog);
            if (!prompt)
                return 0;
            dialog->show();
            QTest::mouseClick(prompt->cancelButton, Qt::LeftButton);
            return prompt->result();
        });
        window.show();
        QTRY_VERIFY(window.formShown());

        // The user works while the service holds its answer.
        window.libraryBox->setCurrentIndex(1);
        // The name the local catalogue has before the refresh.
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Спорт и восстановление"));
        // The first category is closed and the second opened, unlike the state at start, so
        // keeping them is tested.
        tree->topLevelItem(0)->setExpanded(false);
        tree->topLevelItem(1)->setExpanded(true);
        QTreeWidgetItem* chosen = tree->topLevelItem(1)->child(0);
        QCOMPARE(chosen->text(0), QStringLiteral("Восстановление мышц"));
        // The program is chosen and then added: one row in the composition.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(chosen).center());
        QTest::mouseClick(window.addProgramButton, Qt::LeftButton);
        QCOMPARE(window.compositionView->model()->rowCount(), 1);
        // Both names are cleared first, so they hold only what was typed.
        window.complexNameEdit->clear();
        QTest::keyClicks(window.complexNameEdit, QStringLiteral("Morning"));
        window.programNameEdit->clear();
        QTest::keyClicks(window.programNameEdit, QStringLiteral("Mine"));
        QVERIFY(!window.detailsView->toPlainText().isEmpty());
        // The held versions request and any later one now pass on to the real service.
        service.release();

        // The renamed category shows once the refresh has come, within 15 s.
        QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItem(1)->text(0), QStringLiteral("Спорт и отдых"),
                                  15000);
        // Library, open and closed categories, the chosen program (under its new name), typed
        // names and composition are all kept.
        QCOMPARE(window.libraryBox->currentIndex(), 1);
        QVERIFY(!tree->topLevelItem(0)->isExpanded());
        QVERIFY(tree->topLevelItem(1)->isExpanded());
        QVERIFY(!tree->topLevelItem(2)->isExpanded());
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Мышцы"));
        QVERIFY2(window.detailsView->toPlainText().contains(QStringLiteral("Мышцы")),
                 qPrintable(window.detailsView->toPlainText()));
        QCOMPARE(window.complexNameEdit->text(), QStringLiteral("Morning"));
        QCOMPARE(window.programNameEdit->text(), QStringLiteral("Mine"));
        QCOMPARE(window.compositionView->model()->rowCount(), 1);
        // The composition's row shows the renamed program in column 1.
        QCOMPARE(window.compositionView->model()->index(0, 1).data().toString(),
                 QStringLiteral("Мышцы"));
        // One prompt, opened only after the tree showed the new name.
        QTRY_COMPARE(shownAtPrompt, QStringList{QStringLiteral("Спорт и отдых")});
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
    }

    // The user switches languages once the refresh has begun its load (in the language of the
    // start): what it brought is shown in the language the user chose.
    void aRefreshAfterALanguageSwitchIsShownInTheNewLanguage() {
        QTemporaryDir served;
        QVERIFY(serveRenamedCategory(served.path()));
        // Without --app-version, so no prompt is expected here.
        CatalogueService real({}, served.path());
        QVERIFY(!real.url().isEmpty());
        // Requests for the texts are held, after the versions request.
        StandInService service(StandInService::Mode::Held, real.url(), "/zorvane/getlibraries");
        qputenv("ZORVANE_SERVICE_URL", service.url().toUtf8());
        ProgramFolder program;
        MainWindow window(optionsFor(program));
        window.show();
        QTRY_VERIFY(window.formShown());
        // Two requests: the versions, answered, and the texts, held.
        QTRY_COMPARE(service.requests(), 2); // the versions, then the texts, which are held
        window.languageBox->setCurrentIndex(1);
        // The switch to language 1 and library 1 is made while the texts are held. The old English
        // name shows at once.
        window.libraryBox->setCurrentIndex(1);
        QCOMPARE(window.catalogueTree->topLevelItem(1)->text(0),
                 QStringLiteral("Sport and recovery"));
        // The held texts now pass on, still in the language of the start.
        service.release();

        // After the refresh both choices stay, and the renamed category shows in English.
        QTRY_VERIFY_WITH_TIMEOUT(window.refreshDone(), 15000);
        QCOMPARE(window.languageBox->currentIndex(), 1);
        QCOMPARE(window.libraryLabel->text(),
                 shippedText(QStringLiteral("2"), QStringLiteral("326")));
        QCOMPARE(window.libraryBox->currentIndex(), 1);
        QCOMPARE(window.catalogueTree->topLevelItem(1)->text(0),
                 QStringLiteral("Sport and leisure"));
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
    }

    void aDamagedDatabaseIsSetAsideAndReplaced_data() {
        // damage is how the file is spoiled, reason the cause the message must name, and
        // userPrograms how many user programs must come over.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason"); // empty: whatever the integrity check says
        QTest::addColumn<int>("userPrograms");
        // A file that cannot be read gives 0 user programs. Files with readable user tables give
        // 1.
        QTest::newRow("not a database") << "garbage"
                                        << "file is not a database" << 0;
        QTest::newRow("an empty file") << "empty"
                                       << "the file is empty" << 0;
        QTest::newRow("a database without tables") << "no tables"
                                                   << "the file holds no table" << 0;
        // An empty reason means any wording the integrity check gives is accepted.
        QTest::newRow("a damaged table") << "malformed" << QString() << 1;
        // The check passed at the first start; the damage came after it.
        QTest::newRow("a table damaged after a start") << "malformed later" << QString() << 1;
        // The table holds its rows but lacks the named column.
        QTest::newRow("a table without its columns") << "columns"
                                                     << "table groups has no column lib_id3" << 1;
    }
    void aDamagedDatabaseIsSetAsideAndReplaced() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QFETCH(int, userPrograms);
        ProgramFolder program;
        const QString workspace = link::workspaceFolder();
        // The database is placed in the workspace before any start, so the user rows can go in
        // first.
        const QString file = workspace + QStringLiteral("system.dll");
        QVERIFY(QDir().mkpath(workspace));
        QVERIFY(QFile::copy(program.path() + QStringLiteral("/system.dll"), file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // One row in each user table. These are the rows that must come over to the replacement.
        execSql(file, "insert into my_groups values (10000, 4, 'Мой', 'М', 'Утро');"
                      "insert into my_frequences values (null, 10000, 15, 300, 1);");
        if (damage == QLatin1String("malformed later")) {
            {
                // A first start with the sound file, closed before the damage.
                MainWindow first(optionsFor(program));
                first.show();
                QTRY_VERIFY(first.formShown());
                first.close();
            }
            // A start that found the file sound does not read it all again.
            QVERIFY(!integrityCheckDue(file, QDate::currentDate()));
            // The first start reported nothing; the damage comes only after it.
            QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
            // From here the case goes on as "malformed".
            damage = QStringLiteral("malformed");
        }
        if (damage == QLatin1String("garbage") || damage == QLatin1String("empty")) {
            // "empty" truncates to 0 bytes. "garbage" writes 8192 'z' bytes in place of the file.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (damage == QLatin1String("garbage"))
                f.write(QByteArray(8192, 'z'));
        } else if (damage == QLatin1String("no tables")) {
            // The file is removed and made again by execSql, holding only a user_version. It has a
            // header but no table.
            QVERIFY(QFile::remove(file));
            execSql(file, "PRAGMA user_version = 7");
            QVERIFY(QFileInfo(file).size() > 0);
        } else if (damage == QLatin1String("malformed")) {
            // The first page of the steps table overwritten; the user's tables stay readable.
            const int page = firstValue(file, "PRAGMA page_size").toInt();
            const int root =
                firstValue(file, "select rootpage from sqlite_master where name = 'frequences'")
                    .toInt();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(qint64(root - 1) * page));
            f.write(QByteArray(page, '\xA5'));
        } else {
            // groups is made again with lib_id1 and lib_id2 but no lib_id3.
            execSql(file, "drop table groups; create table groups (prog_id INTEGER NOT NULL, id "
                          "INTEGER NOT NULL, lib_id1 INTEGER NOT NULL, lib_id2 INTEGER NOT NULL);");
        }
        // The spoiled bytes are kept to compare with the set-aside copy.
        const QByteArray damaged = fileBytes(file);

        MainWindow window(optionsFor(program));
        // A damaged file does not stop the start.
        QVERIFY(window.created());
        window.show();
        QTRY_VERIFY(window.formShown());

        // The aside name is the file's own name plus ".damaged-" and today's date as yyyy-MM-dd.
        const QString aside = file + QStringLiteral(".damaged-") +
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The aside copy holds exactly the spoiled bytes.
        QCOMPARE(fileBytes(aside), damaged);
        QCOMPARE(messages_.size(), 1);
        // QRegularExpression::escape escapes '%' too, so each placeholder is looked up in its
        // escaped form. %1 becomes a capture group, %2 the escaped aside path and %3 the expected
        // count.
        QString pattern = QRegularExpression::escape(ownText(
            "1", "zorvane::MainWindow",
            "The catalogue database was damaged (%1). It was set aside as \"%2\" and replaced by "
            "the catalogue that came with the program; %3 of your own programs were copied over."));
        pattern.replace(QRegularExpression::escape(QStringLiteral("%1")), QStringLiteral("(.+)"));
        pattern.replace(QRegularExpression::escape(QStringLiteral("%2")),
                        QRegularExpression::escape(aside));
        pattern.replace(QRegularExpression::escape(QStringLiteral("%3")),
                        QString::number(userPrograms));
        // Anchored at both ends, so the whole message must match.
        const QRegularExpressionMatch told =
            QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'))
                .match(messages_.first());
        QVERIFY2(told.hasMatch(), qPrintable(messages_.first()));
        // The captured cause is checked only for rows that give one.
        if (!reason.isEmpty())
            QCOMPARE(told.captured(1), reason);

        // A sound file in its place, labelled and holding what the user had.
        QCOMPARE(firstValue(file, "PRAGMA quick_check"), QStringLiteral("ok"));
        // The replacement is read: labelled in language 1, with categories in the tree.
        QCOMPARE(window.libraryLabel->text(),
                 shippedText(QStringLiteral("1"), QStringLiteral("326")));
        QVERIFY(window.catalogueTree->topLevelItemCount() > 0);
        // Index 3 is the user library. Its single category holds the programs that came over.
        window.libraryBox->setCurrentIndex(3);
        QCOMPARE(window.catalogueTree->topLevelItem(0)->childCount(), userPrograms);
        // The user steps table holds as many rows as programs that came over: 1 or 0.
        QCOMPARE(firstValue(file, "select count(*) from my_frequences"),
                 QString::number(userPrograms));
    }

    void gatewayStartedOnceAndClosedWithTheWindow() {
        // With a recorded Gateway, so each start can be counted and its pid found.
        ProgramFolder program(true);
        const QString workspace = link::workspaceFolder();
        {
            MainWindow window(optionsFor(program));
            QVERIFY(window.created());
            // Up to 10 s for the gateway to be present, with exactly one start recorded.
            QTRY_VERIFY_WITH_TIMEOUT(link::gatewayPresent(workspace), 10000);
            QCOMPARE(program.starts().size(), 1);

            // A second start finds the running gateway and starts none.
            MainWindow second(optionsFor(program));
            // The second window has had 300 ms to start a gateway and has started none.
            QTest::qWait(300);
            QCOMPARE(program.starts().size(), 1);
            second.close();
            // The gateway goes away after the second window closes.
            QTRY_VERIFY_WITH_TIMEOUT(!link::gatewayPresent(workspace), 10000);
        }
        // A gateway killed without closing leaves its socket file behind; the next start sees
        // no gateway there and starts a new one, which takes the channel over.
        {
            // A new window, after the first pair is destroyed, starts a second gateway.
            MainWindow window(optionsFor(program));
            QTRY_VERIFY_WITH_TIMEOUT(link::gatewayPresent(workspace), 10000);
            QCOMPARE(program.starts().size(), 2);
            ::kill(program.starts().last().toInt(), SIGKILL);
            // SIGKILL leaves no time to close down, so only the process goes while its presence
            // file stays.
            QTRY_VERIFY_WITH_TIMEOUT(!link::gatewayPresent(workspace), 10000);
            QVERIFY(QFileInfo::exists(link::presencePath(workspace)));
        }
        // Gone with its window, the killed gateway does not linger as a zombie either.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + program.starts().last()));
        // A third start finds the stale presence file and still starts a gateway of its own.
        MainWindow window(optionsFor(program));
        QTRY_VERIFY_WITH_TIMEOUT(link::gatewayPresent(workspace), 10000);
        QCOMPARE(program.starts().size(), 3);
        // The gateway goes away once this window closes.
        window.close();
        QTRY_VERIFY_WITH_TIMEOUT(!link::gatewayPresent(workspace), 10000);
    }
};

// Builds the application and runs every private slot in order, with init and cleanup around each
// one.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
