#include "app/gui/widgets/file_dialogs.h"

#include "app/gui/widgets/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorvane::ui {

namespace {
FileDialogHook& fileDialogHook() {
    static FileDialogHook hook;
    return hook;
}
} // namespace

QString askFileName(QWidget* parent, const FileDialogRequest& request) {
    if (fileDialogHook())
        return fileDialogHook()(request);
    QFileDialog dialog(parent);
    const bool save = request.kind == FileDialogRequest::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString startFolder(const QString& lastFile) {
    if (!lastFile.isEmpty()) {
        const QDir folder = QFileInfo(lastFile).absoluteDir();
        if (folder.exists())
            return folder.path();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString allFilesFilter() {
    return QFileDialog::tr("All Files (*)");
}

void setFileDialogHook(FileDialogHook hook) {
    fileDialogHook() = std::move(hook);
}

} // namespace zorvane::ui
