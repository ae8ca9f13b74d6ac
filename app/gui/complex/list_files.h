#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

class QWidget;

namespace zorvane {

namespace ui {
class ImageButton;
}

struct Catalogue;
class ComplexListEditor;

// The buttons that open a list from a file and save it to one.
struct ListFileButtons {
    ui::ImageButton* openListButton;
    ui::ImageButton* saveListButton;
};

// The complex list as a file: saved where the user chooses, under a name dated by the clock, or
// again to the file it came from; opened again in place of the list with the problems found
// told in one message (a file that is no list is refused with the reason, the list untouched; a
// long reading shows its progress and can be cancelled); a new, empty list. It knows the file
// the list last came from or went to: the one it is saved to again, where the next dialog
// starts.
class ListFiles : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Messages and file dialogs appear over `window`, the parent.
    ListFiles(QWidget* window, const ListFileButtons& buttons, const Catalogue& catalogue,
              ComplexListEditor& listEditor);

    // Asks where to save the list (the save button).
    void saveListAs();
    // Saves the list to its file again; asks where a list has none.
    void saveList();
    // Asks which file to open.
    void openList();
    // Opens `path` in place of the list. False when it was not opened (the user was told why).
    bool openFile(const QString& path);
    // An empty list that belongs to no file.
    void newList();

    // The file of the work in progress, and the same put back.
    QString file() const { return file_; }
    void restore(const QString& file) { file_ = file; }
    // The list no longer comes from its file (it was read from the device).
    void forgetFile();

    // The clock that dates the suggested file name.
    void setClock(Clock clock) { clock_ = std::move(clock); }

Q_SIGNALS:
    // The list's file changed.
    void edited();
    // The list is the one in `path`: it was opened from it or saved to it.
    void opened(const QString& path);
    void saved(const QString& path);

private:
    static QString listFilter();
    void writeList(const QString& path);
    // Whether every complex can be saved; the first that cannot is told.
    bool savable() const;
    QWidget* window_;
    const Catalogue& cat_;
    ComplexListEditor& listEditor_;
    Clock clock_;
    QString file_; // the file the list was last opened from or saved to
};

} // namespace zorvane
