// The real Zorvane binary: a termination signal closes its window the way the user would,
// which also closes the gateway it started.

#include "link/presence.h"
#include "link/workspace.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>

class ZorvaneProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalClosesWindowAndGateway_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void signalClosesWindowAndGateway() {
        QFETCH(int, signal);
        QTemporaryDir temp;
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        const QString port = QString::number(probe.localPort());
        probe.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("temp"), temp.path());
        env.insert(QStringLiteral("ZORVANE_LINK_PORT"), port);
        env.insert(QStringLiteral("ZORVANE_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        qputenv("temp", temp.path().toUtf8());
        const QString workspace = zorvane::link::workspaceFolder();

        QProcess zorvane;
        zorvane.setProcessEnvironment(env);
        zorvane.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
        QVERIFY(zorvane.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(zorvane::link::gatewayPresent(workspace), 10000);

        ::kill(static_cast<pid_t>(zorvane.processId()), signal);
        QVERIFY(zorvane.waitForFinished(10000));
        QCOMPARE(zorvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(zorvane.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!zorvane::link::gatewayPresent(workspace), 10000);
        QVERIFY(!QFileInfo::exists(zorvane::link::presencePath(workspace)));
    }
};

QTEST_GUILESS_MAIN(ZorvaneProcessTest)
#include "zorvane_process_test.moc"
