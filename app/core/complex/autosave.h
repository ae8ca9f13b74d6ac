#pragma once

#include "app/core/catalogue/user_program.h"
#include "app/core/complex/complex_timing.h"
#include "app/core/complex/composition.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zorvane {

// What the user was working on: the list, the file it came from or went to, the composition
// being edited, the name in the name box, and the user's own program being typed in.
struct WorkInProgress {
    std::vector<ComplexRow> list; // the rows as they stand, unreadable values included
    QString listFile;
    // The list changed since it was last opened or saved (an older version kept no such mark).
    bool listModified = false;
    std::vector<Composition::Item> composition; // names are looked up again when restored
    QString complexName;
    // Nothing where an older version kept no such program: the editor stays as it is.
    std::optional<UserProgram> programEditor;
    // What the user is told about a restore that left complexes out; empty for most.
    QString notice;
};

// Keeps the work in progress in the workspace after every change, so that neither a close nor
// a crash loses it: one small file ("autosave.json"), replaced whole. The user's own list file
// is never touched.
class AutosaveStore {
public:
    explicit AutosaveStore(QString workspace);

    // Throws ComplexError when the file cannot be written.
    void save(const WorkInProgress& work) const;

    // What was saved last; nothing when nothing was. A file that cannot be read is set aside
    // (".damaged") and reported by throwing ComplexError once. Of a list longer than
    // ComplexList::kMaxRows, the first rows come back: the file is set aside whole
    // (".set-aside-<yyyy-MM-dd>", a number added when that is taken) and the notice says what
    // was left out and where the file went.
    std::optional<WorkInProgress> load(const QDate& today = QDate::currentDate()) const;

    // Moves the file aside (".damaged"), where it no longer comes back at the next start.
    void setAside() const;

    QString path() const;

private:
    QString workspace_;
};

// Writes the work in progress on a thread of its own, so that the window's thread spends no
// more on a change than handing its state over. Never more than one write is under way; a state
// handed over while one is written waits, and is replaced by any newer one, so the states
// between are skipped and the latest is always the next written. A write starts as soon as the
// one before ends: what a SIGKILL loses is what changed during the last write or two.
class AutosaveWriter : public QObject {
    Q_OBJECT

public:
    explicit AutosaveWriter(AutosaveStore store, QObject* parent = nullptr);
    // Writes what was handed over last, then ends its thread.
    ~AutosaveWriter() override;

    // Returns at once.
    void submit(WorkInProgress work);
    // Returns once the state handed over last is written, or its write has failed.
    void flush();

Q_SIGNALS:
    // From the writing thread: a write failed; its state is not kept.
    void failed(const QString& why);

private:
    void run();

    const AutosaveStore store_;
    std::mutex mutex_;
    std::condition_variable wake_; // a state to write, or the end
    std::condition_variable done_; // nothing left to write
    std::optional<WorkInProgress> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_; // started with the first state
};

} // namespace zorvane
