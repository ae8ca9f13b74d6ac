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

// The complex list as a file: saved where the user chooses, under a name dated by the clock,
// opened again in place of the list with the problems found told in one message (a file that
// is no list is refused with the reason, the list untouched; a long reading shows its progress
// and can be cancelled), and the file the list last came from or went to, where the next
// dialog starts.
class ListFiles : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Messages and file dialogs appear over `window`, the parent.
    ListFiles(QWidget* window, const ListFileButtons& buttons, const Catalogue& catalogue,
              ComplexListEditor& listEditor);

    void saveList();
    void openList();

    // The file of the work in progress, and the same put back.
    QString file() const { return file_; }
    void restore(const QString& file) { file_ = file; }

    // The clock that dates the suggested file name.
    void setClock(Clock clock) { clock_ = std::move(clock); }

Q_SIGNALS:
    // The list's file changed.
    void edited();

private:
    static QString listFilter();
    QWidget* window_;
    const Catalogue& cat_;
    ComplexListEditor& listEditor_;
    Clock clock_;
    QString file_; // the file the list was last opened from or saved to
};

} // namespace zorvane
