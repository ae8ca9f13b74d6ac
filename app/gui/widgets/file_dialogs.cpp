/*
 * Runs the program's open and save dialogs through a Qt file dialog whose size and date columns
 * are worded in the default locale. When a test hook is set, the hook answers every request
 * instead of the dialog. askFileName turns a request's kind into the dialog's accept and file
 * modes and applies only the request fields that are not empty. startFolder and allFilesFilter
 * supply values callers usually put into a request.
 */
#include "app/gui/widgets/file_dialogs.h"

#include "app/gui/widgets/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>

namespace zorvane::ui {

namespace {
// A function-local static, made on first use and shared by askFileName and setFileDialogHook.
FileDialogHook& fileDialogHook() {
    static FileDialogHook hook;
    return hook;
}

// Qt's file system model writes sizes and dates in the system's locale; the dialog shows them
// in the window's language, as the rest of the program does.
class LocaleFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display role is reworded, and only over a QFileSystemModel source; every other
    // role, column and source passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // Folders keep the source's own text in the size column.
        if (index.column() == kSizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    // QFileSystemModel's columns: name, size, type, date modified.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};
} // namespace

QString askFileName(QWidget* parent, const FileDialogRequest& request) {
    if (fileDialogHook())
        return fileDialogHook()(request);
    QFileDialog dialog(parent);
    // The proxy is a child of the dialog, so it is destroyed together with the dialog.
    dialog.setProxyModel(new LocaleFileColumns(&dialog));
    const bool save = request.kind == FileDialogRequest::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save accepts a name that does not exist yet; Open accepts only an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    // runModal lets the modal hook answer. A rejected dialog, or one with nothing selected, yields
    // the empty string.
    if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString startFolder(const QString& lastFile) {
    if (!lastFile.isEmpty()) {
        // The file itself may be gone: its folder is still used while that folder exists.
        const QDir folder = QFileInfo(lastFile).absoluteDir();
        if (folder.exists())
            return folder.path();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is used when the documents location is missing or does not exist.
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString allFilesFilter() {
    // Worded in QFileDialog's translation context, so Qt's own translation of the filter applies.
    return QFileDialog::tr("All Files (*)");
}

void setFileDialogHook(FileDialogHook hook) {
    // An empty function clears the hook, because askFileName tests the hook as a boolean.
    fileDialogHook() = std::move(hook);
}

} // namespace zorvane::ui
