#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zorvane::ui {

struct FileDialogRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString suggestedName; // the file name offered when saving
    QString filter;        // e.g. "complexes (*.csv)", several split by ";;"; empty for all files
    QString defaultSuffix; // added to a saved name typed without one
    QString folder;        // where the dialog starts
};

// Where a file dialog starts: the folder of the file last opened or saved there, while it
// exists, else the user's documents folder.
QString startFolder(const QString& lastFile);

// The filter that shows every file, worded by Qt in the language it was given.
QString allFilesFilter();

// Every open and save dialog of the program goes through here. Returns the chosen path, or
// the empty text when the user cancels.
QString askFileName(QWidget* parent, const FileDialogRequest& request);

// Test seam: while set, the hook answers in place of the dialog.
using FileDialogHook = std::function<QString(const FileDialogRequest& request)>;
void setFileDialogHook(FileDialogHook hook);

} // namespace zorvane::ui
