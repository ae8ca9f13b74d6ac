/*
 * Builds a problem report. The constructor gathers each part into files_ at once, in a fixed
 * order, and write() later packs them into a .zip saved with QSaveFile. System paths are read
 * under sources.root, so sysfs, /dev, /etc and /usr/lib are all looked up relative to it. Parts
 * marked as user content, the autosave and the open list file, go into the archive only when
 * write() is asked for them. Workspace files go through the link helpers, and files outside the
 * workspace through plain QFile.
 */
#include "app/core/report/problem_report.h"

#include "app/core/journal/device_journal.h"
#include "app/core/report/zip_archive.h"
#include "link/workspace_files.h"
#include "zorvane_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvane {
namespace {

// A file outside the workspace, or nothing when it cannot be read.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    // Any open failure gives nullopt, so a missing file and an unreadable one look the same to
    // callers.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// A file of the workspace, read without following a link; nothing when it is missing, the
// reason when it is there and cannot be read.
std::optional<QByteArray> workspaceFile(const QString& path) {
    if (!link::entryExists(path))
        return std::nullopt;
    QFile file(path);
    QString error;
    // An unreadable file still becomes content, a one-line note with the reason, so the report
    // shows that it exists.
    if (!link::openForReading(file, path, &error))
        return QStringLiteral("(not read: %1)\n").arg(error).toUtf8();
    return file.readAll();
}

// "drwx------" as ls shows it.
QString modeText(mode_t mode) {
    // The file type letter comes first; any type not listed, regular files included, shows "-".
    QString text = S_ISDIR(mode)    ? QStringLiteral("d")
                   : S_ISLNK(mode)  ? QStringLiteral("l")
                   : S_ISSOCK(mode) ? QStringLiteral("s")
                   : S_ISFIFO(mode) ? QStringLiteral("p")
                   : S_ISCHR(mode)  ? QStringLiteral("c")
                   : S_ISBLK(mode)  ? QStringLiteral("b")
                                    : QStringLiteral("-");
    static constexpr char kLetters[] = "rwxrwxrwx";
    // Shifting 0400 right walks the nine permission bits from owner read to others execute: bit 0
    // tests 0400 for r and bit 8 tests 01 for x, so a folder with mode 0750 gives drwxr-x---.
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QLatin1Char(kLetters[bit]) : QLatin1Char('-');
    return text;
}

// One line of a listing: mode, owner, group, size, name (and where a link leads).
QString entryLine(int folder, const QString& folderPath, const QString& name) {
    const QByteArray local = QFile::encodeName(name);
    struct stat st {};
    // With a folder descriptor the entry is looked up relative to it, otherwise by its full path
    // with lstat; neither follows a final link, so links are listed as themselves.
    const int rc = folder >= 0 ? ::fstatat(folder, local.constData(), &st, AT_SYMLINK_NOFOLLOW)
                               : ::lstat(QFile::encodeName(folderPath + name).constData(), &st);
    // An entry removed between the directory listing and this stat is reported instead of dropped.
    if (rc != 0)
        return QStringLiteral("?          %1 (gone while listed)").arg(name);
    // Widths 6, 6 and 10 right-align the numbers under the header of workspaceListing.
    QString line = QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(modeText(st.st_mode))
                       .arg(st.st_uid, 6)
                       .arg(st.st_gid, 6)
                       .arg(qint64(st.st_size), 10)
                       .arg(name);
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        // readlinkat returns the length without a terminating zero, so exactly n bytes are
        // decoded; without a folder descriptor the target shows as ?.
        const ssize_t n =
            folder >= 0 ? ::readlinkat(folder, local.constData(), target, sizeof target) : -1;
        line += QStringLiteral(" -> ") +
                (n >= 0 ? QFile::decodeName(QByteArray(target, n)) : QStringLiteral("?"));
    }
    return line;
}

QByteArray workspaceListing(const QString& workspace) {
    const int folder = link::folderDescriptor(workspace);
    QStringList lines{QStringLiteral("mode          uid    gid       size name")};
    // The workspace itself is listed first, by path, since "." is passed with no folder
    // descriptor.
    lines << entryLine(-1, workspace, QStringLiteral("."));
    // Hidden and system entries are included and sorted by name; . and .. are left out because "."
    // already has its line.
    const QStringList names = QDir(workspace).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        lines << entryLine(folder, workspace, name);
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

QByteArray versionsText() {
    QStringList lines;
    lines << QStringLiteral("Zorvane %1").arg(QLatin1String(ZORVANE_VERSION))
          << QStringLiteral("Qt %1 (built with %2)")
                 .arg(QLatin1String(qVersion()), QLatin1String(QT_VERSION_STR))
          << QStringLiteral("System: %1").arg(QSysInfo::prettyProductName())
          << QStringLiteral("Kernel: %1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion())
          << QStringLiteral("Processor: %1").arg(QSysInfo::currentCpuArchitecture());
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

QByteArray catalogueVersionsText(const OrderedMap<QString>& local,
                                 const OrderedMap<QString>& service) {
    // Names in local order come first, then those only the service has: local {a: 1} and service
    // {a: 2, b: 3} give rows a 1 2 and b - 3.
    QStringList names;
    for (const auto& [name, version] : local)
        names << name;
    for (const auto& [name, version] : service)
        if (!names.contains(name))
            names << name;
    const auto shown = [](const QString* version) {
        return version ? *version : QStringLiteral("-");
    };
    QStringList lines{QStringLiteral("data set\tdatabase\tservice")};
    for (const QString& name : names)
        lines << QStringLiteral("%1\t%2\t%3")
                     .arg(name, shown(local.find(name)), shown(service.find(name)));
    // An empty service map adds a note line below the table.
    if (service.isEmpty())
        lines << QStringLiteral("(the service has not answered in this run)");
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// The bus, vendor and product of a HID device as its uevent has them:
// "HID_ID=0003:00001D50:00006172" gives "1d50:6172".
QString hidUsbIds(const QByteArray& uevent) {
    // Only the first HID_ID line counts; if it is malformed the result is empty and no later line
    // is tried.
    for (const QByteArray& line : uevent.split('\n')) {
        if (!line.startsWith("HID_ID="))
            continue;
        const QList<QByteArray> ids = line.mid(7).split(':');
        if (ids.size() != 3)
            return {};
        bool vendorOk = false;
        bool productOk = false;
        // Parsed as hex and printed in lowercase, four digits zero-padded, so "00001D50" becomes
        // "1d50"; the bus field is ignored.
        const uint vendor = ids[1].toUInt(&vendorOk, 16);
        const uint product = ids[2].toUInt(&productOk, 16);
        if (!vendorOk || !productOk)
            return {};
        return QStringLiteral("%1:%2")
            .arg(vendor, 4, 16, QLatin1Char('0'))
            .arg(product, 4, 16, QLatin1Char('0'));
    }
    return {};
}

QString hexLines(const QByteArray& bytes) {
    QStringList lines;
    // Sixteen bytes a line, each byte as two hex digits separated by spaces.
    for (qsizetype at = 0; at < bytes.size(); at += 16)
        lines << QString::fromLatin1(bytes.mid(at, 16).toHex(' '));
    return lines.join(QLatin1Char('\n'));
}

// Each hidraw node of our device: its USB ids, what the kernel says of it, who may open its
// node, and its HID report descriptor.
QByteArray deviceText(const QString& root) {
    const QString ours = QLatin1String(ZORVANE_USB_IDS);
    const QString classFolder = root + QStringLiteral("sys/class/hidraw/");
    QStringList blocks;
    const QStringList nodes =
        QDir(classFolder)
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& node : nodes) {
        const QString device = classFolder + node + QStringLiteral("/device/");
        // A uevent that cannot be read counts as empty text, which hidUsbIds turns into empty ids;
        // the comparison with ours ignores case.
        const QByteArray uevent =
            readFile(device + QStringLiteral("uevent")).value_or(QByteArray());
        if (hidUsbIds(uevent).compare(ours, Qt::CaseInsensitive) != 0)
            continue;
        QStringList block{QStringLiteral("%1: USB ids %2").arg(node, ours)};
        block << QString::fromUtf8(uevent).trimmed();
        const QString devNode = root + QStringLiteral("dev/") + node;
        struct stat st {};
        // stat follows links, so the mode, owner and group shown are those of what the /dev path
        // leads to.
        if (::stat(QFile::encodeName(devNode).constData(), &st) == 0)
            block << QStringLiteral("/dev/%1: %2 uid %3 gid %4")
                         .arg(node, modeText(st.st_mode))
                         .arg(st.st_uid)
                         .arg(st.st_gid);
        else
            block << QStringLiteral("/dev/%1: missing").arg(node);
        if (const auto descriptor = readFile(device + QStringLiteral("report_descriptor")))
            block << QStringLiteral("report descriptor, %1 bytes:").arg(descriptor->size())
                  << hexLines(*descriptor);
        else
            block << QStringLiteral("report descriptor: not readable");
        blocks << block.join(QLatin1Char('\n'));
    }
    if (blocks.isEmpty())
        return QStringLiteral("No device with the USB ids %1 is plugged in.\n").arg(ours).toUtf8();
    return blocks.join(QStringLiteral("\n\n")).toUtf8() + '\n';
}

// Where udev reads the rule from, and what it holds there.
QByteArray udevRuleText(const QString& root) {
    const QString rule = QLatin1String(ZORVANE_UDEV_RULE);
    QStringList blocks;
    // Both locations are reported, /etc first, each either installed with its text or not
    // installed; the shown path leaves out root.
    for (const QString& folder :
         {QStringLiteral("etc/udev/rules.d/"), QStringLiteral("lib/udev/rules.d/")}) {
        const QString shownPath = QLatin1Char('/') + folder + rule;
        if (const auto content = readFile(root + folder + rule))
            blocks << QStringLiteral("%1: installed\n%2")
                          .arg(shownPath, QString::fromUtf8(*content).trimmed());
        else
            blocks << QStringLiteral("%1: not installed").arg(shownPath);
    }
    return blocks.join(QStringLiteral("\n\n")).toUtf8() + '\n';
}

} // namespace

QByteArray lastJournalEntries(const QString& workspace) {
    return DeviceJournal::lastEntriesText(workspace, kJournalEntries);
}

ProblemReport::ProblemReport(const ReportSources& sources)
    : gathered_(QDateTime::currentDateTime()) {
    const QString& ws = sources.workspace;
    // files_ keeps the order of the add calls below; userContent marks the parts write() leaves
    // out unless asked for them.
    const auto add = [this](const QString& name, const QString& description,
                            const QByteArray& content, bool userContent = false) {
        files_.append({name, description, content, userContent});
    };
    // Each log is added only when it exists; one that cannot be read is added as its reason.
    for (const QString& name : {QStringLiteral("gateway.log"), QStringLiteral("gateway.log.1")})
        if (const auto log = workspaceFile(ws + name))
            add(name,
                name.endsWith(QLatin1String(".1")) ? tr("The gateway's earlier log")
                                                   : tr("The gateway's log"),
                *log);
    add(QStringLiteral("versions.txt"), tr("Versions of Zorvane, Qt and the system"),
        versionsText());
    // Where /etc has none, the system's own copy stands in.
    std::optional<QByteArray> osRelease = readFile(sources.root + QStringLiteral("etc/os-release"));
    if (!osRelease)
        osRelease = readFile(sources.root + QStringLiteral("usr/lib/os-release"));
    // With neither file readable, a placeholder line stands in, so os-release.txt is present in
    // every report.
    add(QStringLiteral("os-release.txt"), tr("The operating system's release"),
        osRelease.value_or("(no os-release)\n"));
    add(QStringLiteral("catalogue-versions.txt"), tr("Versions of the catalogue's data"),
        catalogueVersionsText(sources.localVersions, sources.serviceVersions));
    add(QStringLiteral("workspace-files.txt"),
        tr("The workspace's files: names, sizes and permissions"), workspaceListing(ws));
    // The journal excerpt is empty when the workspace has no journal, and then journal.txt is left
    // out.
    if (const QByteArray journal = lastJournalEntries(ws); !journal.isEmpty())
        add(QStringLiteral("journal.txt"), tr("The last entries of the device journal"), journal);
    add(QStringLiteral("device.txt"), tr("The plugged-in device: USB ids and report descriptor"),
        deviceText(sources.root));
    add(QStringLiteral("udev-rule.txt"), tr("Whether the device's udev rule is installed"),
        udevRuleText(sources.root));

    // The autosave is user content read as a workspace file; the list file below lives elsewhere,
    // so plain QFile reads it and an unreadable one is skipped without a note.
    if (const auto work = workspaceFile(ws + QStringLiteral("autosave.json")))
        add(QStringLiteral("lists/autosave.json"),
            tr("The work in progress: the list, the composition, the names typed"), *work, true);
    if (!sources.listFile.isEmpty())
        if (const auto list = readFile(sources.listFile))
            add(QStringLiteral("lists/") + QFileInfo(sources.listFile).fileName(),
                tr("The list file %1").arg(QFileInfo(sources.listFile).fileName()), *list, true);
}

bool ProblemReport::write(const QString& path, bool withUserContent, QString* error) const {
    QList<ZipEntry> entries;
    // Filtering happens at write time, so one gathered report can be saved both with and without
    // user content.
    for (const ReportFile& part : files_)
        if (withUserContent || !part.userContent)
            entries.append({part.name, part.content});
    const std::optional<QByteArray> archive = zipArchive(entries, gathered_);
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // zipArchive gives no value when the entries cannot fit a .zip; that case returns before path
    // is touched.
    if (!archive)
        return fail(tr("The report is too large for a .zip file."));
    QSaveFile file(path);
    // A failed open, short write or failed commit leaves any existing file at path as it was, and
    // errorString gives the reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(*archive) != archive->size() ||
        !file.commit())
        return fail(file.errorString());
    return true;
}

QString ProblemReport::suggestedName(const QDate& date) {
    // The ISO date runs year, month, day, so report names sort by date.
    return QStringLiteral("zorvane-report-%1.zip").arg(date.toString(Qt::ISODate));
}

} // namespace zorvane
