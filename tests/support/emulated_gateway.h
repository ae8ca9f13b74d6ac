#pragma once

// The real Gateway process against the HID device emulator, in a workspace of its own where no
// machine port takes part: the set-up the gateway's end-to-end tests share.
#include "link/presence.h"
#include "tools/device-emulator/hid_emulator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <optional>

class EmulatedGatewayFixture {
protected:
    QString workspace() const { return temp_->path() + QStringLiteral("/zorvane5/"); }
    QString exchangePath() const { return workspace() + QStringLiteral("stream.ini"); }

    // For a test's init(): the workspace, every COMn of it pointing nowhere until a test links
    // one to an emulated device, and the emulator with one HID device.
    void setUpFixture() {
        temp_.emplace();
        QVERIFY(temp_->isValid());
        QVERIFY(QDir().mkpath(workspace() + QStringLiteral("ports")));
        for (int n = 1; n <= 100; ++n)
            QVERIFY(QFile::link(temp_->path() + QStringLiteral("/no-such-tty"),
                                workspace() + QStringLiteral("ports/COM%1").arg(n)));
        hid_ = std::make_unique<zorvane::emulator::HidEmulator>();
        QString error;
        QVERIFY2(hid_->listen(temp_->path() + QStringLiteral("/emulator"), &error),
                 qPrintable(error));
        device_ = hid_->addDevice();
    }

    // For a test's cleanup(): nothing is left running, also after a failure.
    void tearDownFixture() {
        if (gateway_ && gateway_->state() != QProcess::NotRunning) {
            gateway_->kill();
            gateway_->waitForFinished(5000);
        }
        gateway_.reset();
        hid_.reset();
        temp_.reset();
    }

    // Starts the Gateway on a free UDP port and waits for its local channel. With a
    // `fileSizeLimit`, a write past it fails with EFBIG, as on a full disk.
    void startGateway(bool plugged = true, rlim_t fileSizeLimit = RLIM_INFINITY) {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        port_ = probe.localPort();
        probe.close();
        gateway_ = std::make_unique<QProcess>();
        if (fileSizeLimit != RLIM_INFINITY)
            gateway_->setChildProcessModifier([fileSizeLimit] {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        gateway_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("temp"), temp_->path());
        env.insert(QStringLiteral("ZORVANE_LINK_PORT"), QString::number(port_));
        env.insert(QStringLiteral("ZORVANE_DEVICE_EMULATOR"), hid_->socketPath());
        gateway_->setProcessEnvironment(env);
        gateway_->start(QStringLiteral(ZORVANE_BINARY_DIR "/Gateway"), {});
        QVERIFY(gateway_->waitForStarted(5000));
        // The local channel opens once the link is bound. The emulator keeps being served
        // meanwhile, as the gateway takes the device list when it starts.
        const QDeadlineTimer deadline(10000);
        while (!zorvane::link::gatewayPresent(workspace())) {
            QVERIFY(gateway_->state() == QProcess::Running && !deadline.hasExpired());
            QTest::qWait(10);
        }
        if (plugged)
            QTRY_VERIFY(hid_->isOpen(device_));
    }

    void writeExchange(const QByteArray& bytes) {
        QFile file(exchangePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QByteArray readExchange() const {
        QFile file(exchangePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    std::optional<QTemporaryDir> temp_;
    std::unique_ptr<zorvane::emulator::HidEmulator> hid_;
    quint32 device_ = 0;
    std::unique_ptr<QProcess> gateway_;
    quint16 port_ = 0;
};
