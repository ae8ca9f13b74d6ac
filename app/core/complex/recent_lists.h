#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zorvane {

// The list files the user opened or saved last, newest first, at most ten, kept in the
// workspace ("recent-lists.txt", one path a line) so that the next start offers them again.
// A file that no longer exists is dropped when the paths are read.
class RecentLists {
public:
    static constexpr int kMax = 10;
    using Exists = std::function<bool(const QString& path)>;

    // `exists` tells whether a path still leads to a file (tests give their own).
    explicit RecentLists(QString workspace, Exists exists = {});

    // The paths that still exist, newest first.
    QStringList paths() const;
    // `path` goes first (once); the oldest beyond ten go. False, with the reason, when the
    // file cannot be written: the paths stay as they were.
    bool add(const QString& path, QString* error = nullptr) const;

    QString file() const;

private:
    QStringList stored() const;
    bool store(const QStringList& paths, QString* error) const;

    QString workspace_;
    Exists exists_;
};

} // namespace zorvane
