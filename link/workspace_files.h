#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace zorvane::link {

// Files of the workspace are reached through their folder's descriptor, opened once per process
// (never through a link, and only a folder of this user), and each file in it without following
// a link: a user who could once write into the folder may have left links, or files of their
// own, at the names the programs use. Only a plain file of this user is read or written in
// place; whatever else stands at a name is refused, or set aside.
//
// Every function takes the full path of the entry ("<folder>/<name>"); an `error` receives the
// reason alone.

// The descriptor of `folder`, opened on first use; -1 when it is a link, not a folder, belongs
// to another user or cannot be opened. A folder removed since is opened again.
int folderDescriptor(const QString& folder);

// The entry's path through its folder's descriptor ("/proc/self/fd/<n>/<name>"), for interfaces
// that take only a path (Qt's local sockets); `path` as it is where its folder cannot be opened.
QString anchoredPath(const QString& path);

// The same for interfaces that open the file at that path themselves (QSettings), with anything
// unsafe at the name set aside first, so that they find a file of this user or nothing.
QString entryPath(const QString& path);

// `path` with the links of its folder resolved, as the folder's descriptor finds it: for SQLite,
// which is told to refuse a link anywhere in the path it opens.
QString linkFreePath(const QString& path);

// Opens the file at `path` for reading. False, with the reason in `error`, when it is missing or
// is not a plain file of this user (a link, a file of another user, a pipe).
bool openForReading(QFile& file, const QString& path, QString* error = nullptr);

// Opens the file at `path` for appending, created user-only (0600) when missing; a file of this
// user open to others is closed to them (on the open file, never through a name). Anything
// unsafe at the name is set aside first, here also a file with another name, which is written
// in place.
bool openForAppending(QFile& file, const QString& path, QString* error = nullptr);

// Writes `bytes` as the whole content of `path`: into a new file beside it, which then replaces
// the entry (a reader finds the old content or the new; a link at `path` is replaced, never
// written through; a failed write leaves the old file as it was). `mode` is the new file's.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                 int mode = 0600);

// As replaceFile (user-only), for a file that only hands its content over to the other program,
// which reads it at once, and that nothing keeps: not waited for onto the disk, which can take
// longer than the whole hand-over.
bool replaceHandOverFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies `source` (any file) to `path` as a new file with `mode`, unless something is already
// there. True when `path` holds a file afterwards.
bool copyIntoFolder(const QString& source, const QString& path, int mode, QString* error = nullptr);

// Whether anything stands at `path` (a link is not followed).
bool entryExists(const QString& path);

// `base`, or `base` with -2, -3, ... after it: the first name nothing stands at, not even a link
// that leads nowhere.
QString freeEntryName(const QString& base);

// Renames the entry `from` to `to` in the same folder, replacing what stands at `to`; a link
// is moved as a link.
bool renameEntry(const QString& from, const QString& to);

// Removes the entry at `path` (a link, not what it points at).
bool removeEntry(const QString& path);

// An entry that was not used.
struct RefusedEntry {
    QString name;       // the name the programs use
    QString what;       // what stood there: "a link to …", "a file of user …"
    QString setAsideAs; // its name now; empty when it could not be moved
};

// Sets aside what stands at `path` when it is a link or belongs to another user: it is renamed to
// "<name>.refused-<yyyy-MM-dd>" (a number added when that is taken), so that the programs find the
// name free and nothing is written through it.
std::optional<RefusedEntry> setAsideIfUnsafe(const QString& path);

} // namespace zorvane::link
