/*
 * ListFiles reads and writes the complex list through ComplexListEditor and keeps file_, the path
 * the list last came from or went to. Saving first checks every row with unsavableReason, then
 * builds the whole file content and writes it through QSaveFile. Opening reads the file with
 * progress shown, and the list is replaced only after a successful reading. Each change of file_
 * emits edited(), and completed opens and saves emit opened() and saved().
 */
#include "app/gui/complex/list_files.h"

#include "app/core/complex/complex_file.h"
#include "app/core/work_progress.h"
#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"

#include <QDir>
#include <QSaveFile>

namespace zorvane {

namespace {

QString fileError(const char* what, const QString& path, const QFileDevice& file) {
    // Builds the text: the action, the quoted path, then the device's error string.
    return QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), path, file.errorString());
}

} // namespace

// The file dialogs' filter for lists; the pattern in brackets stays as it is in every language.
QString ListFiles::listFilter() {
    return tr("complexes (*.csv)");
}

ListFiles::ListFiles(QWidget* window, const ListFileButtons& buttons, const Catalogue& catalogue,
                     ComplexListEditor& listEditor)
    : QObject(window), window_(window), cat_(catalogue), listEditor_(listEditor),
      clock_([] { return QDateTime::currentDateTime(); }) {
    ui::connectGuarded(window_, buttons.openListButton, &ui::ImageButton::clicked, this,
                       &ListFiles::openList);
    ui::connectGuarded(window_, buttons.saveListButton, &ui::ImageButton::clicked, this,
                       &ListFiles::saveListAs);
}

bool ListFiles::savable() const {
    const ComplexList& list = listEditor_.list();
    // Stops at the first row that cannot be saved, and shows only that row's reason.
    for (int i = 0; i < list.rowCount(); ++i) {
        const QString reason = unsavableReason(list.row(i));
        if (!reason.isEmpty()) {
            ui::showMessage(window_, reason);
            return false;
        }
    }
    return true;
}

void ListFiles::saveListAs() {
    // An empty list is never saved, and no dialog opens for it.
    if (listEditor_.list().rowCount() == 0 || !savable())
        return;
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Save;
    request.suggestedName = suggestedFileName(cat_, clock_());
    request.filter = listFilter();
    request.defaultSuffix = QStringLiteral("csv");
    request.folder = ui::startFolder(file_);
    const QString path = ui::askFileName(window_, request);
    if (path.isEmpty())
        return;
    // file_ is set and edited() emitted before the write. If writeList throws, file_ already holds
    // the new path.
    file_ = path;
    Q_EMIT edited();
    writeList(path);
}

void ListFiles::saveList() {
    if (file_.isEmpty()) {
        saveListAs();
        return;
    }
    if (listEditor_.list().rowCount() == 0 || !savable())
        return;
    writeList(file_);
}

void ListFiles::writeList(const QString& path) {
    // Built whole first and then swapped in for the old file, so that a failure at any point
    // leaves the old file exactly as it was.
    const QByteArray content = complexFileContent(listEditor_.list());
    QSaveFile file(path);
    // Failures throw ComplexError rather than showing a message here.
    if (!file.open(QIODevice::WriteOnly))
        throw ComplexError(fileError("Cannot create file", path, file).toStdString());
    // A short write and a failed commit both end in the same error. commit() is what replaces the
    // old file.
    if (file.write(content) != content.size() || !file.commit())
        throw ComplexError(fileError("Cannot write file", path, file).toStdString());
    Q_EMIT saved(path);
}

void ListFiles::newList() {
    file_.clear();
    listEditor_.replaceRows({});
    listEditor_.showListTotal(true);
    Q_EMIT edited();
}

void ListFiles::forgetFile() {
    // Does nothing, and emits nothing, when there is no file to forget.
    if (file_.isEmpty())
        return;
    file_.clear();
    Q_EMIT edited();
}

void ListFiles::openList() {
    ui::FileDialogRequest request;
    request.filter = listFilter() + QStringLiteral(";;") + ui::allFilesFilter();
    request.folder = ui::startFolder(file_);
    const QString path = ui::askFileName(window_, request);
    if (!path.isEmpty())
        openFile(path);
}

bool ListFiles::openFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    // The file is read and checked whole, beside the window, before the list is touched: a
    // file that is no list, or a reading the user cancels, leaves the list as it was.
    std::optional<std::vector<ComplexRow>> rows;
    try {
        // A reading that runs to its end without rows returns false with no message, just like a
        // cancel.
        if (!ui::runWithProgress(
                window_, tr("Reading %1 …").arg(shown),
                [&](WorkProgress& progress) { rows = readComplexFile(path, &progress); }) ||
            !rows)
            return false;
    } catch (const NotAComplexList& e) {
        ui::showMessage(window_, tr("%1 is not a list of complexes. %2\nThe list stays as it was.")
                                     .arg(shown, QString::fromUtf8(e.what())));
        return false;
    } catch (const ComplexError& e) {
        ui::showMessage(window_, tr("%1 could not be read: %2\nThe list stays as it was.")
                                     .arg(shown, QString::fromUtf8(e.what())));
        return false;
    }
    const qint64 total = timeComplexes(cat_, *rows);
    file_ = path;
    listEditor_.replaceRows(std::move(*rows));
    listEditor_.showTotal(total);
    Q_EMIT edited();
    // The problems message comes last, after the list is already shown and the signals have gone
    // out.
    Q_EMIT opened(path);
    if (const std::optional<UserMessage> problems = listProblemsMessage(listEditor_.list()))
        ui::showMessage(window_, problems->text, problems->details);
    return true;
}

} // namespace zorvane
