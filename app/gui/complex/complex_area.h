#pragma once

#include "app/core/complex/autosave.h"

namespace zorvane {

class CatalogueController;
class ComplexListEditor;
class CompositionEditor;
class ListFiles;

// The three parts of the window's complex area and the editor of the user's own program, whose
// state together is the work in progress: gathered from each part to be kept, and handed back
// to each after a restart.
struct ComplexArea {
    CompositionEditor* composition = nullptr;
    ComplexListEditor* list = nullptr;
    ListFiles* files = nullptr;
    CatalogueController* programEditor = nullptr; // its editor of the user's own program

    WorkInProgress workInProgress() const;
    void restore(const WorkInProgress& work) const;
};

} // namespace zorvane
