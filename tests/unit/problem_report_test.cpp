// The problem report as another program unpacks it (unzip): the parts it names, what the
// fixture's system and workspace put into them, and the user's lists only when allowed. And the
// .zip writer under it: stored and deflated entries, their checksums, names and modes.

#include "app/core/journal/device_journal.h"
#include "app/core/report/problem_report.h"
#include "app/core/report/zip_archive.h"
#include "zorvane_version.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvane;

// Texts as text in GoogleTest's messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// What unzip writes for `args` on the archive; fails the test when it does not end cleanly.
QByteArray unzip(const QStringList& args) {
    // Runs unzip to its end and hands back its standard output; standard error only serves the
    // failure message. The checks are EXPECTs, not ASSERTs, so a failed run still returns what
    // unzip wrote, and the caller's own checks report the rest.
    QProcess p;
    p.start(QStringLiteral("unzip"), args);
    // waitForFinished is false when unzip cannot be started at all, as well as when it outlasts
    // the 30 seconds.
    EXPECT_TRUE(p.waitForFinished(30000)) << "unzip did not end";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

QStringList names(const QString& zip) {
    // -Z1 puts unzip into its zipinfo mode with one name per line. Sorting makes the comparison
    // independent of the order the writer stored the entries in, so every expected list must be
    // sorted too.
    QStringList out = QString::fromUtf8(unzip({QStringLiteral("-Z1"), zip}))
                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    out.sort();
    return out;
}

QByteArray entry(const QString& zip, const QString& name) {
    // -p pipes the one named entry's bytes to standard output unchanged, so the content can be
    // compared byte for byte with what went in.
    return unzip({QStringLiteral("-p"), zip, name});
}

void write(const QString& path, const QByteArray& content) {
    // Parent folders are made first because the fixture writes deep paths below a fresh temporary
    // folder. The bytes reach the disk when the file closes at the end of the scope.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A HID report descriptor's first bytes (a vendor-defined usage page).
const QByteArray kDescriptor =
    QByteArray::fromHex("06 00 ff 09 01 a1 01 15 00 26 ff 00 75 08 95 40");

// A system below `root`: the OS release, our device at hidraw3 and a keyboard at hidraw0, the
// udev rule in /etc only; a workspace with both logs, the work in progress and the exchange
// file, whose complex names are the user's; a list file of the user's elsewhere.
struct Fixture {
    // Declared first because members are initialised in declaration order, and the paths below are
    // built from this folder's path.
    QTemporaryDir dir;
    QString root = dir.path() + QStringLiteral("/root/");
    QString workspace = dir.path() + QStringLiteral("/ws/");
    QString listFile = dir.path() + QStringLiteral("/home/Mittwoch.csv");
    ReportSources sources;

    Fixture() {
        write(root + QStringLiteral("etc/os-release"), "PRETTY_NAME=\"Test OS 12\"\nID=testos\n");
        const QString ours = root + QStringLiteral("sys/class/hidraw/hidraw3/device/");
        // The report picks the node whose HID_ID carries these ids and writes them as "USB ids
        // 1d50:6172", lower-cased and cut to four digits each.
        write(ours + QStringLiteral("uevent"),
              "DRIVER=hid-generic\nHID_ID=0003:00001D50:00006172\nHID_NAME=Zorvane device\n");
        write(ours + QStringLiteral("report_descriptor"), kDescriptor);
        write(root + QStringLiteral("dev/hidraw3"), {});
        // Owner read and write only, which device.txt must show as -rw------- for /dev/hidraw3.
        QFile::setPermissions(root + QStringLiteral("dev/hidraw3"),
                              QFile::ReadOwner | QFile::WriteOwner);
        const QString keyboard = root + QStringLiteral("sys/class/hidraw/hidraw0/device/");
        // Other ids: neither this node's name nor its descriptor's bytes (4b 45 59 for its first
        // three) may reach device.txt.
        write(keyboard + QStringLiteral("uevent"), "HID_ID=0003:0000046D:0000C31C\n");
        write(keyboard + QStringLiteral("report_descriptor"), "KEYBOARD");
        // Only the /etc copy exists, so udev-rule.txt must call the /lib one not installed.
        write(root + QStringLiteral("etc/udev/rules.d/" ZORVANE_UDEV_RULE_NAME),
              "KERNEL==\"hidraw*\", TAG+=\"uaccess\"\n");

        QDir().mkpath(workspace);
        // 0700, so the workspace listing shows the folder itself as drwx------.
        QFile::setPermissions(workspace, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // 28 bytes, the size the listing must show for gateway.log.
        write(workspace + QStringLiteral("gateway.log"), "2026-12-14 10:00:00 started\n");
        write(workspace + QStringLiteral("gateway.log.1"), "2026-12-13 09:00:00 started\n");
        // 23 bytes. Like stream.ini and the list file, it holds the complex name, which may appear
        // in the report only when user content is allowed.
        write(workspace + QStringLiteral("autosave.json"), "{\"list\":[\"Schlaf gut\"]}");
        write(workspace + QStringLiteral("stream.ini"), "Schlaf gut\r\n");
        write(listFile, "Schlaf gut;1;120\r\n");
        // A write of that list to the device, in the journal.
        JournalEntry written;
        // Only the list file's name is recorded. journal.txt must show it as "(a file)", with
        // neither this name nor the complex in it.
        written.listFile = QStringLiteral("Mittwoch.csv");
        written.complexes = {QStringLiteral("Schlaf gut")};
        written.deviceName = QStringLiteral("Orvela Span HD");
        written.reply = QStringLiteral("1");
        EXPECT_TRUE(DeviceJournal(workspace).record(written));

        sources.workspace = workspace;
        sources.root = root;
        // progs is on both sides, groups only in the local database and main only on the service.
        // The table lists the local names in order, then the service-only ones, with - for a
        // missing side.
        sources.localVersions.append(QStringLiteral("progs"), QStringLiteral("41"));
        sources.localVersions.append(QStringLiteral("groups"), QStringLiteral("7"));
        sources.serviceVersions.append(QStringLiteral("progs"), QStringLiteral("42"));
        sources.serviceVersions.append(QStringLiteral("main"), QStringLiteral("5.7"));
        sources.listFile = listFile;
    }
    // Writes to the same path in the fixture's folder on each call; a failed write fails the test
    // with the writer's reason.
    QString save(bool withUserContent) {
        const QString zip = dir.path() + QStringLiteral("/report.zip");
        QString error;
        EXPECT_TRUE(ProblemReport(sources).write(zip, withUserContent, &error))
            << error.toStdString();
        return zip;
    }
};

// Sorted, as names() returns its list.
const QStringList kSystemFiles = {QStringLiteral("catalogue-versions.txt"),
                                  QStringLiteral("device.txt"),
                                  QStringLiteral("gateway.log"),
                                  QStringLiteral("gateway.log.1"),
                                  QStringLiteral("journal.txt"),
                                  QStringLiteral("os-release.txt"),
                                  QStringLiteral("udev-rule.txt"),
                                  QStringLiteral("versions.txt"),
                                  QStringLiteral("workspace-files.txt")};

} // namespace

TEST(ProblemReport, HoldsEachFileAndNoListContentUnlessAllowed) {
    Fixture f;
    const QString zip = f.save(false);
    // -tq tests every entry's checksum; the helper fails the test on a non-zero exit.
    unzip({QStringLiteral("-tq"), zip}); // every checksum right
    EXPECT_EQ(names(zip), kSystemFiles);
    // The complex name is in the work in progress, the exchange file, the list file and the
    // journal: in no part of the report.
    const QByteArray everything = unzip({QStringLiteral("-p"), zip});
    EXPECT_FALSE(everything.contains("Schlaf gut"));
    EXPECT_FALSE(everything.contains("Mittwoch"));

    EXPECT_EQ(entry(zip, QStringLiteral("gateway.log")), "2026-12-14 10:00:00 started\n");
    EXPECT_EQ(entry(zip, QStringLiteral("gateway.log.1")), "2026-12-13 09:00:00 started\n");
    EXPECT_EQ(entry(zip, QStringLiteral("os-release.txt")),
              "PRETTY_NAME=\"Test OS 12\"\nID=testos\n");
    const QByteArray journal = entry(zip, QStringLiteral("journal.txt"));
    // Tab-separated fields of the recorded write: the list file hidden as "(a file)", then the
    // device name and the reply 1.
    EXPECT_TRUE(journal.contains("\twrite\t(a file)\t1\t0\tOrvela Span HD\t\t1\t"))
        << journal.toStdString();
    const QByteArray versions = entry(zip, QStringLiteral("versions.txt"));
    EXPECT_TRUE(versions.contains("Zorvane " ZORVANE_VERSION)) << versions.toStdString();
    EXPECT_TRUE(versions.contains(QByteArray("Qt ") + qVersion())) << versions.toStdString();
    // Rows follow the fixture's sources: progs 41 against 42, groups only local (service -), main
    // only on the service (database -).
    EXPECT_EQ(entry(zip, QStringLiteral("catalogue-versions.txt")),
              "data set\tdatabase\tservice\nprogs\t41\t42\ngroups\t7\t-\nmain\t-\t5.7\n");

    // Our device only, with its node's permissions and its descriptor in hex.
    const QByteArray device = entry(zip, QStringLiteral("device.txt"));
    EXPECT_TRUE(device.contains("hidraw3: USB ids 1d50:6172")) << device.toStdString();
    EXPECT_TRUE(device.contains("HID_NAME=Zorvane device"));
    EXPECT_TRUE(device.contains("/dev/hidraw3: -rw-------"));
    // 16 bytes, as in kDescriptor, each written as two hex digits with spaces between them.
    EXPECT_TRUE(device.contains("report descriptor, 16 bytes:\n"
                                "06 00 ff 09 01 a1 01 15 00 26 ff 00 75 08 95 40"));
    EXPECT_FALSE(device.contains("hidraw0"));
    EXPECT_FALSE(device.contains("4b 45 59"));

    const QByteArray udev = entry(zip, QStringLiteral("udev-rule.txt"));
    EXPECT_TRUE(udev.contains("/etc/udev/rules.d/" ZORVANE_UDEV_RULE_NAME
                              ": installed\nKERNEL==\"hidraw*\""))
        << udev.toStdString();
    EXPECT_TRUE(udev.contains("/lib/udev/rules.d/" ZORVANE_UDEV_RULE_NAME ": not installed"));

    // Names, modes and sizes of the workspace's files, the user's among them, but not what they
    // hold.
    const QString files = QString::fromUtf8(entry(zip, QStringLiteral("workspace-files.txt")));
    // The folder itself appears as "." with the 0700 the fixture gave it.
    EXPECT_TRUE(files.contains(QRegularExpression(QStringLiteral(R"(\ndrwx------ .* \.\n)"))))
        << files.toStdString();
    // A file line holds its mode, two numeric columns and then its size, which is 28 for
    // gateway.log.
    EXPECT_TRUE(files.contains(
        QRegularExpression(QStringLiteral(R"(\n-rw-\S+ +\d+ +\d+ +28 gateway\.log\n)"))))
        << files.toStdString();
    EXPECT_TRUE(files.contains(QRegularExpression(QStringLiteral(R"( 23 autosave\.json\n)"))));
    // stream.ini is listed by name only; the search for the complex name above already showed its
    // contents stayed out.
    EXPECT_TRUE(files.contains(QStringLiteral("stream.ini")));
}

TEST(ProblemReport, AddsTheListsWhenAllowed) {
    Fixture f;
    const QString zip = f.save(true);
    // With user content allowed, the two lists join under lists/, and the list file keeps its own
    // name; stream.ini still stays out.
    QStringList expected = QStringList(kSystemFiles) << QStringLiteral("lists/Mittwoch.csv")
                                                     << QStringLiteral("lists/autosave.json");
    expected.sort();
    EXPECT_EQ(names(zip), expected);
    EXPECT_EQ(entry(zip, QStringLiteral("lists/autosave.json")), "{\"list\":[\"Schlaf gut\"]}");
    EXPECT_EQ(entry(zip, QStringLiteral("lists/Mittwoch.csv")), "Schlaf gut;1;120\r\n");
    // What the dialog shows marks the same two.
    QStringList user;
    // files() describes the parts without writing them. Its order is compared unsorted, so
    // autosave.json must come first as files() gives it.
    const ProblemReport report(f.sources);
    for (const ReportFile& part : report.files())
        if (part.userContent)
            user << part.name;
    EXPECT_EQ(user, (QStringList{QStringLiteral("lists/autosave.json"),
                                 QStringLiteral("lists/Mittwoch.csv")}));
}

TEST(ProblemReport, TellsWhatIsMissing) {
    Fixture f;
    // Without the fake root there is no device, os-release or udev rule to report, and each part
    // must say so in its own words.
    QDir(f.root).removeRecursively();
    QFile::remove(f.workspace + QStringLiteral("gateway.log.1"));
    QFile::remove(f.workspace + QStringLiteral("autosave.json"));
    // With journal.db gone, journal.txt is left out of the report entirely, as the names below
    // show.
    QFile::remove(f.workspace + QStringLiteral("journal.db"));
    QFile::remove(f.listFile);
    // A link at a log's name is not followed.
    QFile::remove(f.workspace + QStringLiteral("gateway.log"));
    // The link now leads to the removed list file. The log's entry must say it was not read, and
    // the listing shows the link with its target.
    ASSERT_TRUE(QFile::link(f.listFile, f.workspace + QStringLiteral("gateway.log")));
    // An empty service side ends the version table with the note that the service has not
    // answered.
    f.sources.serviceVersions.clear();
    // User content is allowed, but with both lists removed no lists/ entry is made.
    const QString zip = f.save(true);

    EXPECT_EQ(names(zip),
              (QStringList{QStringLiteral("catalogue-versions.txt"), QStringLiteral("device.txt"),
                           QStringLiteral("gateway.log"), QStringLiteral("os-release.txt"),
                           QStringLiteral("udev-rule.txt"), QStringLiteral("versions.txt"),
                           QStringLiteral("workspace-files.txt")}));
    EXPECT_TRUE(entry(zip, QStringLiteral("gateway.log")).startsWith("(not read: "));
    EXPECT_TRUE(QString::fromUtf8(entry(zip, QStringLiteral("workspace-files.txt")))
                    .contains(QStringLiteral(" gateway.log -> ") + f.listFile));
    EXPECT_EQ(entry(zip, QStringLiteral("device.txt")),
              "No device with the USB ids 1d50:6172 is plugged in.\n");
    EXPECT_EQ(entry(zip, QStringLiteral("os-release.txt")), "(no os-release)\n");
    EXPECT_TRUE(entry(zip, QStringLiteral("udev-rule.txt"))
                    .contains("/etc/udev/rules.d/" ZORVANE_UDEV_RULE_NAME ": not installed"));
    EXPECT_TRUE(entry(zip, QStringLiteral("catalogue-versions.txt"))
                    .endsWith("(the service has not answered in this run)\n"));
}

TEST(ProblemReport, AFailedWriteSaysWhy) {
    Fixture f;
    QString error;
    // A folder that does not exist makes the write fail, and the error must say why.
    EXPECT_FALSE(ProblemReport(f.sources).write(
        f.dir.path() + QStringLiteral("/no such folder/report.zip"), false, &error));
    EXPECT_FALSE(error.isEmpty());
    // Month and day are padded to two digits.
    EXPECT_EQ(ProblemReport::suggestedName(QDate(2026, 12, 4)),
              QStringLiteral("zorvane-report-2026-12-04.zip"));
}

TEST(ZipArchive, StoresOrDeflatesEachEntryAsUnzipReadsIt) {
    // 4096 bytes from a generator seeded with 7, the same on each run. Random bytes barely
    // compress, so the writer is expected to store them as they are.
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char& c : noise)
        c = char(gen.bounded(256));
    // One entry per case: empty, highly repetitive, incompressible, and a non-ASCII name below a
    // folder, which unzip must read back as written.
    const QList<ZipEntry> entries = {
        {QStringLiteral("empty.txt"), {}},
        {QStringLiteral("repeated.txt"), QByteArray(100000, 'a')},
        {QStringLiteral("noise.bin"), noise},
        {QStringLiteral("lists/Grüße.csv"), "Grüße\r\n"},
    };
    const std::optional<QByteArray> archive =
        zipArchive(entries, QDateTime(QDate(2026, 12, 14), QTime(17, 45, 31)));
    ASSERT_TRUE(archive);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("a.zip"));
    write(zip, *archive);
    unzip({QStringLiteral("-tq"), zip});
    for (const ZipEntry& e : entries)
        EXPECT_EQ(entry(zip, e.name), e.content) << e.name.toStdString();

    // zipinfo: mode, method, size, date and time, name of each.
    const QString listing = QString::fromUtf8(
        unzip({QStringLiteral("-Z"), QStringLiteral("-T"), QStringLiteral("-s"), zip}));
    // Returns the zipinfo line that ends in a space and the name, or an empty text when there is
    // none.
    const auto line = [&](const QString& name) {
        for (const QString& l : listing.split(QLatin1Char('\n')))
            if (l.endsWith(QLatin1Char(' ') + name))
                return l;
        return QString();
    };
    // In zipinfo's listing, defX marks a deflated entry and stor one kept as it is.
    EXPECT_TRUE(line(QStringLiteral("repeated.txt")).contains(QStringLiteral(" defX ")))
        << listing.toStdString();
    EXPECT_TRUE(line(QStringLiteral("noise.bin")).contains(QStringLiteral(" stor ")));
    EXPECT_TRUE(line(QStringLiteral("empty.txt")).contains(QStringLiteral(" stor ")));
    for (const ZipEntry& e : entries) {
        // Every entry gets mode 0644.
        EXPECT_TRUE(line(e.name).startsWith(QStringLiteral("-rw-r--r--"))) << listing.toStdString();
        // The DOS time in a zip header counts seconds in twos, so 17:45:31 is written as 17:45:30.
        EXPECT_TRUE(line(e.name).contains(QStringLiteral(" 20261214.174530 ")));
    }
    // The stored noise alone takes 4096 bytes, so the 100000 deflated repeats and all headers must
    // fit in under 2000 more.
    EXPECT_LT(archive->size(), 4096 + 2000);
}
