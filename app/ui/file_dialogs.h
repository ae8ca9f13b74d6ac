#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zorvane::ui {

struct FileDialogRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString suggestedName; // the file name offered when saving
    QString filter;        // e.g. "complexes (*.csv)"; empty for all files
    QString defaultSuffix; // added to a saved name typed without one
};

// Every open and save dialog of the program goes through here. Returns the chosen path, or
// the empty text when the user cancels.
QString askFileName(QWidget* parent, const FileDialogRequest& request);

// Test seam: while set, the hook answers in place of the dialog.
using FileDialogHook = std::function<QString(const FileDialogRequest& request)>;
void setFileDialogHook(FileDialogHook hook);

} // namespace zorvane::ui
