#include "link/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorvane::link {

namespace {
QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString workspaceFolder() {
    QString base = qEnvironmentVariable("temp");
    if (base.isEmpty()) {
        base = qEnvironmentVariable("XDG_DATA_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return withSlash(base) + QStringLiteral("zorvane5/");
}

bool workspaceParentsMayBeCreated() {
    return qEnvironmentVariable("temp").isEmpty();
}

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Workspace", text);
}

// Whether `gid` is this user's own group (named as the user, nobody else in it), as systems with
// a group per user give every folder: writable for that group, it is open to this user alone.
bool groupOfThisUserAlone(gid_t gid) {
    if (gid != ::getegid())
        return false;
    const passwd* user = ::getpwuid(::geteuid());
    const group* own = ::getgrgid(gid);
    if (!user || !own || std::strcmp(own->gr_name, user->pw_name) != 0)
        return false;
    for (char** member = own->gr_mem; member && *member; ++member)
        if (std::strcmp(*member, user->pw_name) != 0)
            return false;
    return true;
}

// The first folder above `canonical` (a path without links) that a user other than this one and
// root can change, so that they could rename what is in it; empty when there is none. A folder
// open to everyone with the sticky bit (/tmp) lets nobody but an entry's owner move it.
QString folderOpenToOthersAbove(const QString& canonical) {
    QString folder = canonical;
    while (folder.size() > 1) {
        folder = folder.section(QLatin1Char('/'), 0, -2);
        if (folder.isEmpty())
            folder = QStringLiteral("/");
        struct stat info {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
            return folder;
        const bool ownerTrusted = info.st_uid == 0 || info.st_uid == ::geteuid();
        const bool groupMayWrite =
            (info.st_mode & S_IWGRP) != 0 && !groupOfThisUserAlone(info.st_gid);
        const bool othersMayRename =
            ((info.st_mode & S_IWOTH) != 0 || groupMayWrite) && (info.st_mode & S_ISVTX) == 0;
        if (!ownerTrusted || othersMayRename)
            return folder;
    }
    return {};
}

} // namespace

WorkspaceStatus prepareWorkspaceFolder(const QString& folder, bool createParents, QString* detail) {
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // lstat: a link at the workspace's name is never taken for the folder it leads to.
    if (::lstat(native.constData(), &info) != 0) {
        if (createParents) {
            const QString parent = path.section(QLatin1Char('/'), 0, -2);
            if (!parent.isEmpty() && !QDir().mkpath(parent))
                return WorkspaceStatus::NotCreated;
        }
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return WorkspaceStatus::NotCreated;
        if (::lstat(native.constData(), &info) != 0)
            return WorkspaceStatus::NotCreated;
    }
    if (S_ISLNK(info.st_mode)) {
        if (detail)
            *detail = QFileInfo(path).symLinkTarget();
        return WorkspaceStatus::Link;
    }
    if (!S_ISDIR(info.st_mode))
        return WorkspaceStatus::NotCreated;
    if (info.st_uid != ::geteuid())
        return WorkspaceStatus::OtherOwner;
    // From here on the folder is reached through what was opened, whatever becomes of its name.
    const int fd = folderDescriptor(path);
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return WorkspaceStatus::NotCreated; // its name was taken by something else meanwhile
    QString real = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    if (real.isEmpty())
        real = QFileInfo(path).canonicalFilePath();
    if (const QString open = folderOpenToOthersAbove(real); !open.isEmpty()) {
        if (detail)
            *detail = open;
        return WorkspaceStatus::OpenToOthers;
    }
    // A workspace of an older version may still be open to others.
    if ((info.st_mode & 0077) != 0)
        ::fchmod(fd, 0700);
    return WorkspaceStatus::Ready;
}

QString workspaceRefusedText(WorkspaceStatus status, const QString& folder, const QString& detail) {
    switch (status) {
    case WorkspaceStatus::Link:
        return tr("The workspace %1 is a link to %2, not a folder. Zorvane keeps its data only in "
                  "a real folder of its own user: remove the link, or set \"temp\" to another "
                  "folder.")
            .arg(folder, detail);
    case WorkspaceStatus::OpenToOthers:
        return tr("Other users may change the folder %1, so they could put something else in "
                  "place of the workspace %2. Zorvane keeps its data only below folders that "
                  "other users cannot change: set \"temp\" to another folder.")
            .arg(detail, folder);
    default:
        return {};
    }
}

QStringList workspaceEntryNames() {
    // Gateway: its log, the exchange file, the demo device's memory, its channel and serial
    // port links. Zorvane: the database and the device journal with their SQLite journals, the work
    // in progress, the window's state and language, its single-instance socket.
    return {QStringLiteral("gateway.log"),    QStringLiteral("gateway.log.1"),
            QStringLiteral("stream.ini"),     QStringLiteral("demo-device.bin"),
            QStringLiteral("gateway.socket"), QStringLiteral("ports"),
            QStringLiteral("system.dll"),     QStringLiteral("system.dll-journal"),
            QStringLiteral("system.dll-wal"), QStringLiteral("system.dll-shm"),
            QStringLiteral("journal.db"),     QStringLiteral("journal.db-journal"),
            QStringLiteral("autosave.json"),  QStringLiteral("autosave.json.damaged"),
            QStringLiteral("window.ini"),     QStringLiteral("window.ini.lock"),
            QStringLiteral("lang.ini"),       QStringLiteral("zorvane.socket")};
}

QList<RefusedEntry> setAsideUnsafeEntries(const QString& workspace) {
    QList<RefusedEntry> refused;
    for (const QString& name : workspaceEntryNames())
        if (std::optional<RefusedEntry> entry = setAsideIfUnsafe(withSlash(workspace) + name))
            refused.append(std::move(*entry));
    return refused;
}

QString refusedEntriesText(const QString& workspace, const QList<RefusedEntry>& entries) {
    if (entries.isEmpty())
        return {};
    QStringList lines;
    for (const RefusedEntry& entry : entries)
        lines << (entry.setAsideAs.isEmpty()
                      ? tr("%1: %2, could not be moved").arg(entry.name, entry.what)
                      : tr("%1: %2, now %3").arg(entry.name, entry.what, entry.setAsideAs));
    return tr("The workspace %1 held entries that another user could have left there while it "
              "was open to everyone. They were set aside and not used:\n%2")
        .arg(workspace, lines.join(QLatin1Char('\n')));
}

QString exchangeFilePath(const QString& workspace) {
    return workspace + QStringLiteral("stream.ini");
}

} // namespace zorvane::link
