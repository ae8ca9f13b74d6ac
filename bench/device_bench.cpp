// Device transfer figures: building the device texts of a large complex list, and a full write
// of a list that fills most of the device through the Gateway and the emulator program, without
// the write dialog's waits.
#include "bench_support.h"

#include "app/core/device/device_texts.h"
#include "link/code_page.h"
#include "link/exchange_file.h"
#include "link/link_protocol.h"
#include "link/presence.h"
#include "link/workspace.h"

#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <cstdio>

using namespace zorvane;

namespace {

// The text figure builds 50 complexes of 20 programs each over a catalogue of 50 × 20 = 1000
// programs, so every program id a row names exists.
constexpr int kComplexes = 50;
constexpr int kPrograms = 20;
constexpr int kStepsPerProgram = 10;

// A catalogue of catalogue and user programs, each with steps of varied duration.
void fillCatalogue(Catalogue& cat, int programs) {
    cat.languageId = QStringLiteral("1");
    // All program names go into the texts of language "1", the language the catalogue is set to
    // just above.
    TextTable& texts = cat.texts[QStringLiteral("1")];
    for (int p = 0; p < programs; ++p) {
        // Odd and even p fall into two id ranges: p = 3 gives "10003" and p = 4 gives "104".
        // complexRow applies the same mapping.
        const QString id = QString::number(p % 2 ? 10000 + p : 100 + p);
        texts.append(QString::number(5000 + p), QStringLiteral("Программа %1").arg(p));
        cat.programNames.set(id, QString::number(5000 + p));
        std::vector<NewStep> steps;
        for (int s = 0; s < kStepsPerProgram; ++s)
            steps.push_back({QString::number(100 + s * 37.5), qint32(60 + (s % 3) * 120)});
        cat.steps.setProgram(id, steps);
    }
}

ComplexRow complexRow(int c, int programs) {
    QStringList ids;
    QStringList pauses;
    for (int p = 0; p < programs; ++p) {
        // Taking the index modulo 1000 keeps every id among the programs fillCatalogue made. For
        // example, c = 2 and p = 5 give n = 19, which is id "10019". Neighbouring complexes share
        // most of their programs.
        const int n = (c * 7 + p) % (kComplexes * kPrograms);
        ids << QString::number(n % 2 ? 10000 + n : 100 + n);
        pauses << QString::number(p % 3);
    }
    return {QStringLiteral("Комплекс %1").arg(c),
            QString::number(programs),
            QString(),
            QString::number(1 + c % 3),
            ids.join(QLatin1Char(';')),
            pauses.join(QLatin1Char(';'))};
}

// Each row adds its complex text and then its steps text, in row order. DeviceTexts is built
// inside this function, so its construction counts toward the timed figure.
QStringList buildTexts(const Catalogue& cat, const ComplexList& list) {
    const DeviceTexts texts(cat);
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString& name = list.row(r).name;
        out << texts.complexText(name, list, r) << texts.stepsText(name, list, r);
    }
    return out;
}

void benchTexts() {
    Catalogue cat;
    fillCatalogue(cat, kComplexes * kPrograms);
    ComplexList list(cat);
    for (int c = 0; c < kComplexes; ++c)
        list.append(complexRow(c, kPrograms));
    qsizetype characters = 0;
    qsizetype sink = 0;
    const double ms =
        bench::medianMs(21, [&] { characters = buildTexts(cat, list).join(QString()).size(); });
    // Floor: appending every step value and its duration's decimal once, as plain text.
    const double floor = bench::medianMs(21, [&] {
        QString out;
        for (int r = 0; r < list.rowCount(); ++r)
            for (const QString& id : list.row(r).idList()) {
                // The dereference relies on complexRow naming only ids that fillCatalogue gave
                // steps.
                const Steps steps = *cat.steps.find(id);
                for (qsizetype i = 0; i < steps.size(); ++i) {
                    out += steps.value(i);
                    out += QLatin1Char('/') + QString::number(steps.duration(i)) + QLatin1Char(';');
                }
            }
        // sink adds up the floor's output over all runs. The print below divides it by the 21 runs
        // requested.
        sink += out.size();
    });
    std::printf("device texts: %d complexes of %d programs, %lld characters (floor wrote %lld)\n",
                kComplexes, kPrograms, static_cast<long long>(characters),
                static_cast<long long>(sink / 21));
    // No target is set for this figure; the floor shows what the text building adds.
    std::printf("%-40s %9.2f ms   floor %9.2f ms   ratio %5.2f\n", "device texts, whole list", ms,
                floor, ms / floor);
}

// Binding to port 0 lets the system choose a free port. The probe socket releases it when it goes
// out of scope, so the gateway can bind to it afterwards.
quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

void benchFullWrite() {
    QTemporaryDir temp;
    const QString workspace = temp.path() + QStringLiteral("/zorvane5/");
    QDir().mkpath(workspace + QStringLiteral("ports"));
    // COM1 through COM100 in the workspace's ports folder become links to a path that does not
    // exist.
    for (int n = 1; n <= 100; ++n)
        QFile::link(temp.path() + QStringLiteral("/none"),
                    workspace + QStringLiteral("ports/COM%1").arg(n));
    const QString socket = temp.path() + QStringLiteral("/emu");

    QProcess emulator;
    bench::startEmulator(emulator, socket);

    const quint16 port = freeUdpPort();
    // The port is set in this process before systemEnvironment is read, so the gateway inherits it
    // along with the added variables.
    qputenv("ZORVANE_LINK_PORT", QByteArray::number(port));
    QProcess gateway;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("temp"), temp.path());
    env.insert(QStringLiteral("ZORVANE_DEVICE_EMULATOR"), socket);
    gateway.setProcessEnvironment(env);
    gateway.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gateway.start(bench::kBuild + QStringLiteral("/Gateway"), {});
    // Polls every 10 ms with no time limit until the gateway shows as present in the workspace.
    while (!link::gatewayPresent(workspace))
        QThread::msleep(10);
    QThread::msleep(500); // the gateway takes the device list as it starts

    // Complexes until their records fill most of the device's 64 KiB.
    Catalogue cat;
    fillCatalogue(cat, kComplexes * kPrograms);
    ComplexList list(cat);
    qsizetype recordBytes = 0;
    const DeviceTexts texts(cat);
    // Complexes of 10 programs are added until the records reach 56000 bytes of the device's
    // 65536. Each record counts as its ANSI text plus 6 bytes.
    for (int c = 0; recordBytes < 56000; ++c) {
        list.append(complexRow(c, kPrograms / 2));
        const int r = list.rowCount() - 1;
        recordBytes += link::toAnsi(texts.complexText(list.row(r).name, list, r)).size() + 6;
    }
    const QStringList lines = buildTexts(cat, list);
    const QString exchange = link::exchangeFilePath(workspace);
    QString reply;
    // The second callable rewrites the exchange file before each timed request. This way all three
    // writes start from the same texts.
    const double write = bench::medianMs(
        3, [&] { reply = link::requestGateway(workspace, QLatin1String(link::kFileToDevice)); },
        [&] { link::writeTextsForDevice(exchange, lines); });
    std::printf("full write: %d complexes, about %lld bytes of records, reply %s\n",
                list.rowCount(), static_cast<long long>(recordBytes), qPrintable(reply));
    const double read = bench::medianMs(
        3, [&] { reply = link::requestGateway(workspace, QLatin1String(link::kDeviceToFile)); });
    std::printf("full read back: reply %s\n", qPrintable(reply));
    std::printf("%-40s %9.1f ms\n%-40s %9.1f ms\n", "write and verify through the gateway", write,
                "read back through the gateway", read);

    // The gateway is asked to close and given time to exit before the emulator it talks to is
    // killed.
    link::closeGateway(workspace);
    gateway.waitForFinished(5000);
    emulator.kill();
    emulator.waitForFinished(5000);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchTexts();
    benchFullWrite();
    return 0;
}
