/*
 * Gathers the work in progress from the composition editor, the complex list, the list-files part
 * and the catalogue controller's program draft into one WorkInProgress. It also hands each part
 * its own piece back.
 */
#include "app/gui/complex/complex_area.h"

#include "app/gui/catalogue/catalogue_controller.h"
#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/complex/composition_editor.h"
#include "app/gui/complex/list_files.h"

namespace zorvane {

WorkInProgress ComplexArea::workInProgress() const {
    WorkInProgress work;
    work.listFile = files->file();
    work.complexName = list->complexName();
    work.composition = composition->items();
    work.programEditor = programEditor->programDraft();
    work.list = list->list().rows();
    return work;
}

void ComplexArea::restore(const WorkInProgress& work) const {
    files->restore(work.listFile);
    composition->restore(work.composition);
    list->restore(work.complexName, work.list);
    // A missing program draft leaves that editor as it is.
    if (work.programEditor)
        programEditor->restoreProgramDraft(*work.programEditor);
}

} // namespace zorvane
