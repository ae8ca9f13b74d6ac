// The real Zorvane binary: a termination signal closes its window the way the user would,
// which also closes the gateway it started.

#include "link/presence.h"
#include "link/workspace.h"
#include "support/stray_gateways.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>

class ZorvaneProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondStartBringsTheFirstToTheFront();
    void signalClosesWindowAndGateway_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("serviceHangs");
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGINT") << SIGINT << false;
        // The start-up still waits for a catalogue service that took the connection and never
        // answers: the signal must end the program all the same.
        QTest::newRow("SIGTERM while the service keeps the start-up waiting") << SIGTERM << true;
    }
    void signalClosesWindowAndGateway() {
        QFETCH(int, signal);
        QFETCH(bool, serviceHangs);
        QTcpServer silentService;
        QVERIFY(silentService.listen(QHostAddress::LocalHost));
        const QString serviceUrl =
            serviceHangs ? QStringLiteral("http://127.0.0.1:%1").arg(silentService.serverPort())
                         : QStringLiteral("http://127.0.0.1:9");
        QTemporaryDir temp;
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        const QString port = QString::number(probe.localPort());
        probe.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("temp"), temp.path());
        env.insert(QStringLiteral("ZORVANE_LINK_PORT"), port);
        env.insert(QStringLiteral("ZORVANE_SERVICE_URL"), serviceUrl);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        qputenv("temp", temp.path().toUtf8());
        const QString workspace = zorvane::link::workspaceFolder();
        // Ends the gateway Zorvane started when a check fails; Zorvane itself goes with its
        // QProcess, which is destroyed first.
        const zorvane::test::GatewayGuard gateway(workspace);

        QProcess zorvane;
        zorvane.setProcessEnvironment(env);
        zorvane.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
        QVERIFY(zorvane.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(zorvane::link::gatewayPresent(workspace), 10000);
        if (serviceHangs)
            QTRY_VERIFY_WITH_TIMEOUT(silentService.hasPendingConnections(), 10000);

        ::kill(static_cast<pid_t>(zorvane.processId()), signal);
        QVERIFY(zorvane.waitForFinished(10000));
        QCOMPARE(zorvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(zorvane.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!zorvane::link::gatewayPresent(workspace), 10000);
        QVERIFY(!QFileInfo::exists(zorvane::link::presencePath(workspace)));
    }
};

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
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(workspace + QStringLiteral("zorvane.socket")),
                             10000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ZORVANE_BINARY_DIR "/Zorvane"), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!zorvane::link::gatewayPresent(workspace), 10000);
}

QTEST_GUILESS_MAIN(ZorvaneProcessTest)
#include "zorvane_process_test.moc"
