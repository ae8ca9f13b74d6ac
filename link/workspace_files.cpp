/*
 * Reaches workspace entries through folder descriptors instead of paths that a link could
 * redirect. folderDescriptor opens each folder once with O_NOFOLLOW, checks that this user owns
 * it, and keeps the descriptor in a mutex-guarded, process-wide cache. Every other function splits
 * its path into folder and name and calls the *at system calls on that descriptor. New contents
 * are written to a randomly named temporary file beside the target and then renamed into place.
 * Entries that are links, belong to another user or, where written in place, have a second name
 * are renamed aside with a dated suffix instead of being used.
 */
#include "link/workspace_files.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace zorvane::link {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("WorkspaceFiles", text);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A path split into its folder (without the last "/") and the entry's name.
struct Entry {
    QString folder;
    QByteArray name;
};

// For example, "/a/b" gives {"/a", "b"}, "/b" gives {"/", "b"} and "b" gives {".", "b"}. The name
// is encoded for the system calls.
Entry splitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QStringLiteral("."), QFile::encodeName(path)};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash),
            QFile::encodeName(path.mid(slash + 1))};
}

// The cache key drops trailing slashes, so "/w/" and "/w" share one descriptor. "/" itself is
// kept, and an empty path becomes ".".
QString folderKey(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

// The folders this process has opened, by the path they were asked for.
struct OpenFolders {
    std::mutex mutex;
    QHash<QString, int> byPath;
};

OpenFolders& openFolders() {
    static OpenFolders folders;
    return folders;
}

// A folder whose fstat fails or whose link count is 0 has been removed, so its cached descriptor
// must not be reused.
bool removed(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) != 0 || info.st_nlink == 0;
}

// O_NOFOLLOW refuses a link at the folder's own name, O_DIRECTORY requires a folder, and the owner
// must be the effective user. On any failure the result is -1 and nothing stays open.
int openFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What makes an entry unfit to be used, empty when it is fit. A file with a second name is unfit
// only where it would be written in place: with the system's protection of hard links (on by
// default) nobody else can give a file of ours another name, while backups may.
QString unsafeReason(int folder, const QByteArray& name, const struct stat& info,
                     bool oneNameOnly) {
    if (S_ISLNK(info.st_mode)) {
        QByteArray target(4096, '\0');
        // readlinkat does not end the text with a zero, so only the n bytes read are taken. When
        // it fails, n is -1 and the target shows as empty.
        const ssize_t n = ::readlinkat(folder, name.constData(), target.data(), target.size());
        return tr("a link to %1").arg(QFile::decodeName(target.left(n > 0 ? n : 0)));
    }
    if (info.st_uid != ::geteuid()) {
        const passwd* owner = ::getpwuid(info.st_uid);
        return owner ? tr("an entry of user %1 (%2)")
                           .arg(info.st_uid)
                           .arg(QString::fromLocal8Bit(owner->pw_name))
                     : tr("an entry of user %1").arg(info.st_uid);
    }
    if (oneNameOnly && S_ISREG(info.st_mode) && info.st_nlink > 1)
        return tr("a file with %1 names").arg(info.st_nlink);
    return {};
}

// Why an open file may not be used, empty when it may.
QString unusableReason(int fd, bool oneNameOnly) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return systemError(errno);
    if (info.st_uid != ::geteuid())
        return tr("it belongs to another user");
    if (!S_ISREG(info.st_mode))
        return tr("it is not a plain file");
    if (oneNameOnly && info.st_nlink > 1)
        return tr("it has another name too");
    return {};
}

QString openError(int error) {
    return error == ELOOP ? tr("it is a link") : systemError(error);
}

void setError(QString* error, const QString& reason) {
    if (error)
        *error = reason;
}

// Repeats until every byte is written, because write may take fewer bytes. A write interrupted by
// a signal is retried, and a result of 0 or an error gives false.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// Renames `from` to `to` unless something stands at `to` (then false, errno EEXIST).
bool renameWithoutReplacing(int folder, const QByteArray& from, const QByteArray& to) {
    // RENAME_NOREPLACE refuses an existing target in one step. EINVAL means the file system lacks
    // that flag, so the fallback looks at the name and then does a plain rename.
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system that cannot rename so: the folder is this user's alone, so nobody else can
    // take the name between the look and the rename.
    struct stat info {};
    if (::fstatat(folder, to.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, from.constData(), folder, to.constData()) == 0;
}

// A new file of this user beside `name`, with a name nobody uses; its name in `tempName`.
int createTemporary(int folder, const QByteArray& name, int mode, QByteArray* tempName) {
    // Names the file "." + name + "." + a random base-36 number and tries up to 16 times. O_EXCL
    // with O_NOFOLLOW only ever creates a new file, never opens an existing one or a link's
    // target. Any error other than EEXIST returns at once with openat's errno.
    for (int attempt = 0; attempt < 16; ++attempt) {
        *tempName =
            '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::openat(folder, tempName->constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            // The mask of the process must not take from what the file needs.
            if (fd >= 0)
                ::fchmod(fd, mode_t(mode));
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Writes a new file with `write` and puts it in place of `name`; with `replace` false, a file
// already at `name` is kept (and counts as success). `synced`: on the disk before it is placed.
template <typename Write>
bool placeNewFile(const QString& path, int mode, bool replace, bool synced, QString* error,
                  Write write) {
    const Entry entry = splitPath(path);
    const int folder = folderDescriptor(entry.folder);
    if (folder < 0) {
        setError(error, tr("its folder is a link, or not of this user"));
        return false;
    }
    QByteArray tempName;
    const int fd = createTemporary(folder, entry.name, mode, &tempName);
    if (fd < 0) {
        setError(error, systemError(errno));
        return false;
    }
    // errno is kept before close, which may change it. A close failure only counts when the write
    // and the optional fsync succeeded.
    bool ok = write(fd) && (!synced || ::fsync(fd) == 0);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    bool placed = false;
    if (ok) {
        // With replace, renameat swaps the new file in over whatever stands at the name. Without
        // it, an existing entry is left alone.
        placed = replace
                     ? ::renameat(folder, tempName.constData(), folder, entry.name.constData()) == 0
                     : renameWithoutReplacing(folder, tempName, entry.name);
        saved = errno;
        // Without replacing, a file already there is what was asked for.
        ok = placed || (!replace && saved == EEXIST);
    }
    // The temporary file is removed whenever it was not placed, including when an existing file
    // counts as success.
    if (!placed)
        ::unlinkat(folder, tempName.constData(), 0);
    if (!ok)
        setError(error, systemError(saved));
    return ok;
}

// Returns nullopt when the entry is missing or fit. Otherwise it tries name.refused-<ISO date>,
// then the same with -2 up to -999. setAsideAs stays empty when every candidate is taken or a
// rename fails for another reason.
std::optional<RefusedEntry> setAside(int folder, const QByteArray& name, bool oneNameOnly) {
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    const QString why = unsafeReason(folder, name, info, oneNameOnly);
    if (why.isEmpty())
        return std::nullopt;
    RefusedEntry refused{QFile::decodeName(name), why, {}};
    const QByteArray base =
        name + ".refused-" + QDate::currentDate().toString(Qt::ISODate).toLatin1();
    for (int n = 1; n < 1000; ++n) {
        const QByteArray aside = n == 1 ? base : base + '-' + QByteArray::number(n);
        if (renameWithoutReplacing(folder, name, aside)) {
            refused.setAsideAs = QFile::decodeName(aside);
            break;
        }
        if (errno != EEXIST)
            break;
    }
    return refused;
}

} // namespace

// Returns the cached descriptor unless its folder was removed, in which case it closes that
// descriptor and opens the folder again. A failed open returns -1 and caches nothing. Cached
// descriptors otherwise stay open for the life of the process.
int folderDescriptor(const QString& folder) {
    const QString key = folderKey(folder);
    OpenFolders& folders = openFolders();
    const std::lock_guard lock(folders.mutex);
    if (const auto it = folders.byPath.constFind(key); it != folders.byPath.constEnd()) {
        if (!removed(*it))
            return *it;
        ::close(*it);
        folders.byPath.erase(it);
    }
    const int fd = openFolder(key);
    if (fd < 0)
        return -1;
    // Folders removed since they were opened (a test's temporary ones) are let go.
    for (auto it = folders.byPath.begin(); it != folders.byPath.end();) {
        if (removed(*it)) {
            ::close(*it);
            it = folders.byPath.erase(it);
        } else {
            ++it;
        }
    }
    folders.byPath.insert(key, fd);
    return fd;
}

// Builds a /proc path that goes through the open folder. For example, with the folder on
// descriptor 7, "/w/window.ini" becomes "/proc/self/fd/7/window.ini". The path is returned
// unchanged when the folder cannot be opened.
QString anchoredPath(const QString& path) {
    const Entry entry = splitPath(path);
    const int folder = folderDescriptor(entry.folder);
    if (folder < 0)
        return path;
    return QStringLiteral("/proc/self/fd/%1/%2").arg(folder).arg(QFile::decodeName(entry.name));
}

// Sets an unsafe entry aside first, counting a second name as fit, so the anchored path never
// names a link or another user's entry.
QString entryPath(const QString& path) {
    setAsideIfUnsafe(path);
    return anchoredPath(path);
}

// Prefers the real path of the opened folder read from /proc, then the canonical path. Returns the
// input when both are empty.
QString linkFreePath(const QString& path) {
    const Entry entry = splitPath(path);
    QString folder;
    if (const int fd = folderDescriptor(entry.folder); fd >= 0)
        folder = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    if (folder.isEmpty())
        folder = QFileInfo(entry.folder).canonicalFilePath();
    if (folder.isEmpty())
        return path;
    // Avoids a double slash when the folder is "/".
    return (folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) +
           QFile::decodeName(entry.name);
}

bool openForReading(QFile& file, const QString& path, QString* error) {
    const Entry entry = splitPath(path);
    const int folder = folderDescriptor(entry.folder);
    if (folder < 0) {
        setError(error, tr("its folder is a link, or not of this user"));
        return false;
    }
    // Not blocking: a pipe at the name must not hold the program up.
    const int fd = ::openat(folder, entry.name.constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        setError(error, openError(errno));
        return false;
    }
    // Reading allows a file with other names, because nothing is written to it.
    if (const QString why = unusableReason(fd, false); !why.isEmpty()) {
        ::close(fd);
        setError(error, why);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle the QFile owns the descriptor after a successful open. On failure it is
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool openForAppending(QFile& file, const QString& path, QString* error) {
    const Entry entry = splitPath(path);
    const int folder = folderDescriptor(entry.folder);
    if (folder < 0) {
        setError(error, tr("its folder is a link, or not of this user"));
        return false;
    }
    // Appending writes in place, so a file with a second name is set aside too. O_CREAT then makes
    // a fresh 0600 file at the name.
    setAside(folder, entry.name, true);
    const int fd = ::openat(
        folder, entry.name.constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        setError(error, openError(errno));
        return false;
    }
    struct stat info {};
    if (const QString why = unusableReason(fd, true); !why.isEmpty() || ::fstat(fd, &info) != 0) {
        ::close(fd);
        setError(error, why);
        return false;
    }
    // An existing log kept from a time when it was open to others is narrowed to 0600.
    if ((info.st_mode & 0077) != 0)
        ::fchmod(fd, 0600);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error, int mode) {
    // replaceFile syncs before placing, and replaceHandOverFile does not.
    return placeNewFile(path, mode, true, true, error, [&](int fd) { return writeAll(fd, bytes); });
}

bool replaceHandOverFile(const QString& path, const QByteArray& bytes, QString* error) {
    return placeNewFile(path, 0600, true, false, error,
                        [&](int fd) { return writeAll(fd, bytes); });
}

// Any entry already at the path counts as done. The source is opened by its ordinary path and
// copied in 1 MiB chunks, and a file that appears at the target meanwhile is kept.
bool copyIntoFolder(const QString& source, const QString& path, int mode, QString* error) {
    if (entryExists(path))
        return true;
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) {
        setError(error, from.errorString());
        return false;
    }
    return placeNewFile(path, mode, false, true, error, [&](int fd) {
        constexpr qint64 kChunk = 1 << 20;
        while (!from.atEnd()) {
            const QByteArray chunk = from.read(kChunk);
            if (chunk.isEmpty() || !writeAll(fd, chunk))
                return false;
        }
        // atEnd is also true after a read error, so the error state decides the result.
        return from.error() == QFileDevice::NoError;
    });
}

bool entryExists(const QString& path) {
    const Entry entry = splitPath(path);
    const int folder = folderDescriptor(entry.folder);
    struct stat info {};
    // A link at the name counts as existing, because fstatat does not follow it.
    return folder >= 0 &&
           ::fstatat(folder, entry.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

QString freeEntryName(const QString& base) {
    if (!entryExists(base))
        return base;
    // For example, when "x" is taken, "x-2", "x-3" and so on are tried until one is free.
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n);
        if (!entryExists(candidate))
            return candidate;
    }
}

bool renameEntry(const QString& from, const QString& to) {
    const Entry a = splitPath(from);
    const Entry b = splitPath(to);
    const int folder = folderDescriptor(a.folder);
    // Renames only within one folder and gives false when the folders differ. renameat replaces an
    // existing target.
    if (folder < 0 || folderKey(a.folder) != folderKey(b.folder))
        return false;
    return ::renameat(folder, a.name.constData(), folder, b.name.constData()) == 0;
}

bool removeEntry(const QString& path) {
    const Entry entry = splitPath(path);
    const int folder = folderDescriptor(entry.folder);
    // Flag 0 removes a file or link, never a folder.
    return folder >= 0 && ::unlinkat(folder, entry.name.constData(), 0) == 0;
}

std::optional<RefusedEntry> setAsideIfUnsafe(const QString& path) {
    const Entry entry = splitPath(path);
    const int folder = folderDescriptor(entry.folder);
    if (folder < 0)
        return std::nullopt;
    // A second name is allowed here, so only links and other users' entries are set aside.
    return setAside(folder, entry.name, false);
}

} // namespace zorvane::link
