#pragma once

#include "app/core/catalogue/ordered_map.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zorvane {

// Where a problem report looks.
struct ReportSources {
    QString workspace;                   // the workspace folder, ending with "/"
    QString root = QStringLiteral("/");  // the system's files (/etc, /sys, /dev, /lib) below it
    OrderedMap<QString> localVersions;   // the catalogue's data sets as the database holds them
    OrderedMap<QString> serviceVersions; // and as the service last announced them
    QString listFile;                    // the file the shown list came from; empty for none
};

// One file of the report.
struct ReportFile {
    QString name;        // its name in the archive
    QString description; // what it holds, in the user's language
    QByteArray content;
    // The user's lists and names: in the report only when the user allows it.
    bool userContent = false;
};

// A report of what a developer needs to understand a problem with the program or the device,
// for the user to attach to a message: the gateway's logs, the versions of the program, Qt, the
// system and the catalogue, the workspace's files (names, sizes, modes, not their content), the
// last journal entries, the device if one of ours is plugged in (its USB ids, the kernel's
// description of it and its HID report descriptor), and whether the udev rule that opens it to
// the user is installed. The user's work in progress and list file are parts of their own, left
// out unless the user allows them.
class ProblemReport {
    Q_DECLARE_TR_FUNCTIONS(ProblemReport)
public:
    // Gathers every part at once, so that what the user is shown is what is written.
    explicit ProblemReport(const ReportSources& sources);

    const QList<ReportFile>& files() const { return files_; }

    // Writes the parts as a .zip at `path` (without the user's content unless
    // `withUserContent`): whole into a file beside it, then renamed over it, so that a failed
    // write leaves whatever was there. False, with the reason in `error`, when it fails.
    bool write(const QString& path, bool withUserContent, QString* error = nullptr) const;

    // The name offered for the report: "zorvane-report-<yyyy-MM-dd>.zip".
    static QString suggestedName(const QDate& date);

private:
    QList<ReportFile> files_;
    QDateTime gathered_;
};

// The last kJournalEntries entries of the device journal, as text, without the user's list
// files and complex names; empty while the workspace keeps no journal.
inline constexpr int kJournalEntries = 50;
QByteArray lastJournalEntries(const QString& workspace);

} // namespace zorvane
