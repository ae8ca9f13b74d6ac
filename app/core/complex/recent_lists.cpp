/*
 * Reads and rewrites the workspace file of recently used list paths. stored() parses the file
 * leniently, and paths() filters the result with the existence check given to the constructor.
 * add() rewrites the whole file from that filtered list, so files that have vanished are dropped
 * at the next add.
 */
#include "app/core/complex/recent_lists.h"

#include "link/workspace_files.h"

#include <QFile>
#include <QFileInfo>

namespace zorvane {

namespace {

// Longer is no path the file dialogs give: such a line is damage, not a list.
constexpr qsizetype kMaxPathBytes = 4096;

} // namespace

RecentLists::RecentLists(QString workspace, Exists exists)
    : workspace_(std::move(workspace)), exists_(std::move(exists)) {
    // Without a check of its own, a path counts only when it names an existing regular file.
    if (!exists_)
        exists_ = [](const QString& path) { return QFileInfo(path).isFile(); };
}

QString RecentLists::file() const {
    // No separator is inserted, so the workspace string must already end with one.
    return workspace_ + QStringLiteral("recent-lists.txt");
}

QStringList RecentLists::stored() const {
    QFile in;
    if (!link::openForReading(in, file()))
        return {};
    QStringList found;
    // Stops after kMax accepted paths; empty, over-long, relative and repeated lines are skipped
    // without counting. A file that cannot be opened gives an empty list.
    while (found.size() < kMax && !in.atEnd()) {
        const QByteArray line = in.readLine(kMaxPathBytes + 1).trimmed();
        const QString path = QString::fromUtf8(line);
        if (!line.isEmpty() && line.size() <= kMaxPathBytes && QFileInfo(path).isAbsolute() &&
            !found.contains(path))
            found << path;
    }
    return found;
}

QStringList RecentLists::paths() const {
    QStringList existing = stored();
    existing.removeIf([this](const QString& path) { return !exists_(path); });
    return existing;
}

bool RecentLists::store(const QStringList& paths, QString* error) const {
    QByteArray bytes;
    for (const QString& path : paths)
        bytes += path.toUtf8() + '\n';
    return link::replaceFile(file(), bytes, error);
}

bool RecentLists::add(const QString& path, QString* error) const {
    // A name with a line break in it cannot be kept one to a line.
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return true;
    QStringList kept = paths();
    kept.removeAll(path);
    kept.prepend(path);
    while (kept.size() > kMax)
        kept.removeLast();
    return store(kept, error);
}

} // namespace zorvane
