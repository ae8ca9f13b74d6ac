#pragma once

#include "app/core/catalogue/user_program.h"
#include "app/core/complex/complex_timing.h"
#include "app/core/complex/composition.h"

#include <QDate>
#include <QString>

#include <optional>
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

} // namespace zorvane
