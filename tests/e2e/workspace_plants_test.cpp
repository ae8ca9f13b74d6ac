// Another user's leftovers in a workspace that an older version left open to everyone: links
// and files of their own at the names both programs use. The victim's Gateway (the real one,
// with its demo device) and window never write through them, never change a target's mode,
// never use what the other user put there, and tell where it was set aside. A workspace that is
// a link, or that sits in a folder another user can change, is refused. The victim is this test
// (root); the other user plants with setpriv under a second uid. Skipped without root.

#include "gui/complex_fixture.h"
#include "support/two_user_lists.h"

#include "link/gateway_log.h"
#include "link/link_protocol.h"
#include "link/presence.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace complex_test;

using two_users::exchangeFile;
using two_users::kOtherUser;
using two_users::readBack;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

struct Entry {
    bool exists = false;
    bool link = false;
    uint owner = 0;
    mode_t mode = 0;
};
Entry entry(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, S_ISLNK(info.st_mode), info.st_uid, info.st_mode};
}

// The names in `folder` that start with `name` followed by ".refused-".
QStringList setAside(const QString& folder, const QString& name) {
    return QDir(folder).entryList({name + QStringLiteral(".refused-*")},
                                  QDir::AllEntries | QDir::System | QDir::Hidden);
}

// The other user's hand.
bool asOtherUser(const QStringList& command) {
    QProcess process;
    process.start(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=%1").arg(kOtherUser),
                              QStringLiteral("--regid=%1").arg(kOtherUser),
                              QStringLiteral("--clear-groups")} +
                      command);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A link to `target`, or a file of the other user's, open to all, holding `content` (copied
// from a file the victim leaves readable beside it for the moment: an argument would not carry
// every byte as it is).
bool plant(bool ownFile, const QString& path, const QString& target, const QByteArray& content) {
    if (!ownFile)
        return asOtherUser({QStringLiteral("ln"), QStringLiteral("-s"), target, path});
    QTemporaryFile source(path + QStringLiteral(".source-XXXXXX"));
    if (!source.open() || source.write(content) != content.size() || !source.flush() ||
        !source.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther))
        return false;
    return asOtherUser({QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("cp \"$1\" \"$2\" && chmod 666 \"$2\""),
                        QStringLiteral("sh"), source.fileName(), path});
}

// A folder made for the victim with exactly `mode` (the process's mask set aside).
void makeFolder(const QString& path, mode_t mode) {
    QVERIFY(QDir().mkpath(path));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// A file of the victim's with `mode`.
void makeFile(const QString& path, const QByteArray& content, mode_t mode) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

} // namespace

class WorkspacePlantsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (::getuid() != 0)
            QSKIP("planting as a second user needs root");
        if (!asOtherUser({QStringLiteral("true")}))
            QSKIP("setpriv cannot run a second user here");
    }

    void gatewayNeverUsesWhatAnotherUserPlanted_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ownFile");
        for (const char* name : {"gateway.log", "stream.ini", "demo-device.bin"}) {
            QTest::addRow("%s, a link", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s, a file of the other user", name)
                << QString::fromLatin1(name) << true;
        }
        QTest::addRow("gateway.socket, a link") << QStringLiteral("gateway.socket") << false;
    }
    void gatewayNeverUsesWhatAnotherUserPlanted() {
        QFETCH(QString, name);
        QFETCH(bool, ownFile);
        QTemporaryDir root;
        QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
        const QString temp = root.path() + QStringLiteral("/victim");
        const QString workspace = temp + QStringLiteral("/zorvane5/");
        const QString target = root.path() + QStringLiteral("/home/list.ini");
        makeFolder(temp, 0755);
        makeFolder(workspace, 0777); // as an older version left it
        makeFolder(root.path() + QStringLiteral("/home"), 0755);
        // The victim's own list: were it loaded, the device would hold "Private".
        makeFile(target, exchangeFile("Private"), 0644);
        const QByteArray planted = exchangeFile("Planted");
        QVERIFY(plant(ownFile, workspace + name, target, planted));

        QProcess gateway;
        gateway.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("temp"), temp);
        env.insert(QStringLiteral("ZORVANE_LINK_PORT"), freePort());
        env.remove(QStringLiteral("ZORVANE_DEVICE_EMULATOR"));
        gateway.setProcessEnvironment(env);
        gateway.start(kBuild + QStringLiteral("/Gateway"), {QStringLiteral("--demo-device")});
        const auto ending = qScopeGuard([&] {
            link::closeGateway(workspace);
            if (!gateway.waitForFinished(5000)) {
                gateway.kill();
                gateway.waitForFinished(5000);
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(link::gatewayPresent(workspace), 10000);

        // Nothing of the victim's and nothing of the other user's is loaded into the device.
        QCOMPARE(link::requestGateway(workspace, QLatin1String(link::kFileToDevice)),
                 QLatin1String(link::kReplyFileReadFailed));
        // The window's own list goes to the device, comes back, and the device keeps it.
        const QString exchange = link::exchangeFilePath(workspace);
        QFile::remove(exchange);
        makeFile(exchange, exchangeFile("Mine"), 0600);
        QCOMPARE(link::requestGateway(workspace, QLatin1String(link::kFileToDevice)),
                 QLatin1String(link::kReplyDone));
        QCOMPARE(link::requestGateway(workspace, QLatin1String(link::kDeviceToFile)),
                 QLatin1String(link::kReplyDone));
        QVERIFY(link::closeGateway(workspace));
        QVERIFY(gateway.waitForFinished(10000));
        QCOMPARE(bytesOf(exchange), readBack("Mine"));

        // The target as it was, mode included.
        QCOMPARE(bytesOf(target), exchangeFile("Private"));
        QCOMPARE(entry(target).mode & 07777, mode_t(0644));
        // What was planted is set aside untouched, and the log says so.
        const QStringList aside = setAside(workspace, name);
        QCOMPARE(aside.size(), 1);
        const Entry moved = entry(workspace + aside.first());
        QCOMPARE(moved.link, !ownFile);
        QCOMPARE(moved.owner, kOtherUser);
        if (ownFile)
            QCOMPARE(bytesOf(workspace + aside.first()), planted);
        QVERIFY2(bytesOf(link::gatewayLogPath(workspace)).contains("set aside " + name.toUtf8()),
                 bytesOf(link::gatewayLogPath(workspace)).constData());
        // What stands at the name now is the victim's own.
        const Entry now = entry(workspace + name);
        QVERIFY(now.exists || name == QLatin1String("gateway.socket")); // gone with the gateway
        QVERIFY(!now.link);
        QCOMPARE(now.owner, 0u);
        if (name == QLatin1String("gateway.log"))
            QCOMPARE(now.mode & 07777, mode_t(0600));
    }

    void windowNeverUsesWhatAnotherUserPlanted_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ownFile");
        QTest::addColumn<QByteArray>("content");
        // An empty file of the victim's would open as an empty database and be written to.
        QTest::addRow("system.dll, a link to an empty file")
            << QStringLiteral("system.dll") << false << QByteArray();
        // A journal is played back into the database, and written while it changes.
        QTest::addRow("system.dll-journal, a file of the other user")
            << QStringLiteral("system.dll-journal") << true << QByteArray("journal");
        QTest::addRow("autosave.json, a file of the other user")
            << QStringLiteral("autosave.json") << true
            << QByteArray(R"({"format": 1, "listFile": "", "complexName": "", "composition": [],)"
                          R"( "list": [["Planted", "1", "", "1", "1220", "0"]]})");
        for (const char* name : {"autosave.json", "window.ini", "lang.ini", "gateway.log"})
            QTest::addRow("%s, a link", name)
                << QString::fromLatin1(name) << false << QByteArray("export PATH\n");
    }
    void windowNeverUsesWhatAnotherUserPlanted() {
        QFETCH(QString, name);
        QFETCH(bool, ownFile);
        QFETCH(QByteArray, content);
        Workspace workspace;
        const QString root = workspace.path(QString());
        QVERIFY(::chmod(QFile::encodeName(root).constData(), 0755) == 0);
        const QString folder = link::workspaceFolder();
        makeFolder(folder, 0777);
        const QString target = workspace.path(QStringLiteral("victims-file"));
        makeFile(target, content, 0644);
        QVERIFY(plant(ownFile, folder + name, target, content));

        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(answers.messages.join(QLatin1Char('\n')).contains(name), 5000);
        const QString told = answers.messages.join(QLatin1Char('\n'));
        QVERIFY2(told.contains(name + QStringLiteral(".refused-")), qPrintable(told));
        QVERIFY2(told.contains(folder), qPrintable(told));
        // What the other user wrote is not the user's work.
        QVERIFY(!column(w->complexListView, 1).contains(QStringLiteral("Planted")));
        // Work that writes each file: the work in progress, the language, the window's state.
        typeName(*w, QStringLiteral("Abend"));
        w->languageBox->setCurrentIndex(w->languageBox->currentIndex() == 0 ? 1 : 0);
        w->close();
        w.reset();

        QCOMPARE(bytesOf(target), content);
        QCOMPARE(entry(target).mode & 07777, mode_t(0644));
        const QStringList aside = setAside(folder, name);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(entry(folder + aside.first()).owner, kOtherUser);
        QCOMPARE(entry(folder + aside.first()).link, !ownFile);
        if (ownFile)
            QCOMPARE(bytesOf(folder + aside.first()), content);
        const Entry now = entry(folder + name);
        QVERIFY(!now.exists || (!now.link && now.owner == 0));
    }

    void aWorkspaceOthersCanReplaceIsRefused_data() {
        QTest::addColumn<bool>("link");
        // `temp` names a shared sticky folder, where the other user made the workspace's name a
        // link to a folder of the victim's (and could point it elsewhere at any time).
        QTest::addRow("the workspace is a link") << true;
        // `temp` names a folder of the other user's, who can rename what is in it.
        QTest::addRow("a folder above belongs to another user") << false;
    }
    void aWorkspaceOthersCanReplaceIsRefused() {
        QFETCH(bool, link);
        ProgramFolderForRefusal program;
        QTemporaryDir root;
        QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
        const QString shared = root.path() + QStringLiteral("/shared");
        const QString victims = root.path() + QStringLiteral("/documents");
        makeFolder(victims, 0700);
        QString named; // what the message must name
        if (link) {
            makeFolder(shared, 01777);
            QVERIFY(asOtherUser({QStringLiteral("ln"), QStringLiteral("-s"), victims,
                                 shared + QStringLiteral("/zorvane5")}));
            named = victims;
        } else {
            makeFolder(shared, 0777);
            QVERIFY(::chown(QFile::encodeName(shared).constData(), kOtherUser, kOtherUser) == 0);
            named = shared;
        }
        qputenv("temp", shared.toUtf8());
        qputenv("ZORVANE_LINK_PORT", freePort().toUtf8());
        const QString workspace = link::workspaceFolder();

        Answers answers;
        {
            MainWindow window(MainWindow::Options{program.path(), workspace});
            QVERIFY(!window.created());
        }
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages.first().contains(named), qPrintable(answers.messages.first()));

        QProcess gateway;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("temp"), shared);
        gateway.setProcessEnvironment(env);
        gateway.start(kBuild + QStringLiteral("/Gateway"), {QStringLiteral("--demo-device")});
        if (!gateway.waitForFinished(10000)) {
            link::closeGateway(workspace);
            gateway.kill();
            gateway.waitForFinished(5000);
            QFAIL("the gateway served a workspace others can replace");
        }
        QCOMPARE(gateway.exitCode(), 1);
        QVERIFY(gateway.readAllStandardError().contains(named.toUtf8()));

        // Nothing of either program went where the other user could lead it.
        QCOMPARE(QDir(victims).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QDirIterator files(shared, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
    }

private:
    // The program's folder with the shipped database and no Gateway: nothing is to start.
    struct ProgramFolderForRefusal {
        QTemporaryDir dir;
        ProgramFolderForRefusal() {
            QFile::copy(kBuild + QStringLiteral("/system.dll"),
                        path() + QStringLiteral("/system.dll"));
        }
        QString path() const { return dir.path(); }
    };
};

QTEST_MAIN(WorkspacePlantsTest)
#include "workspace_plants_test.moc"
