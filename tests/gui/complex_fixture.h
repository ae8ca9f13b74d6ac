#pragma once

// The main window on a temporary workspace, offline, over the shipped catalogue with a few
// programs of known running time added; its message boxes and file dialogs answered here, and
// the user's gestures on the controls of the complex area.

#include "app/core/texts/stored_text.h"
#include "app/gui/complex/list_files.h"
#include "app/gui/main_window.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/presence.h"
#include "link/workspace.h"
#include "support/own_texts.h"
#include "support/shipped_texts.h"
#include "support/stray_gateways.h"
#include "support/window_part.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

#include <sqlite3.h>

#include <memory>

namespace complex_test {

using namespace zorvane;

inline const QString kBuild = QStringLiteral(ZORVANE_BINARY_DIR);

// Programs added to the shipped catalogue: one catalogue program and three of the user's.
struct TestProgram {
    const char* id;
    const char* name; // user programs only
    int seconds;      // one step of this length
};
inline const TestProgram kAqua{"1220", nullptr, 300};    // named by text 5999, category 501
inline const QString kAquaName = QStringLiteral("Аква"); // text 5999 in Russian
inline const TestProgram kMine{"10001", "Мой тест", 200};
inline const TestProgram kShort1{"10002", "Короткая один", 181};
inline const TestProgram kShort2{"10003", "Короткая два", 185};

inline void sql(sqlite3* db, const QString& statement) {
    char* error = nullptr;
    if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        QFAIL(qPrintable(message));
    }
}

inline void addTestPrograms(const QString& file) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    const auto text = [](const char* value) {
        return QString::fromLatin1(encodeStoredTextBytes(QString::fromUtf8(value)));
    };
    sql(db, QStringLiteral("insert into libraries (id, value, lang_id) values (5999, '%1', 1), "
                           "(5999, '%2', 2), (5999, '%3', 3)")
                .arg(QString::fromLatin1(encodeStoredTextBytes(kAquaName)), text("Aqua"),
                     text("Aqua")));
    sql(db, QStringLiteral("insert into groups (prog_id, id, lib_id1, lib_id2, lib_id3) values "
                           "(1, 1220, 501, 5999, 6001)"));
    sql(db, QStringLiteral("insert into frequences (id, value, group_id, duration, order_id) "
                           "values (990001, '42', 1220, %1, 1)")
                .arg(kAqua.seconds));
    for (const TestProgram& p : {kMine, kShort1, kShort2}) {
        sql(db, QStringLiteral("insert into my_groups (id, prog_id, name, name1, description) "
                               "values (%1, 4, '%2', 'short', '')")
                    .arg(QLatin1String(p.id), QString::fromUtf8(p.name)));
        sql(db, QStringLiteral("insert into my_frequences (my_group_id, value, duration, "
                               "order_id) values (%1, '10', %2, 1)")
                    .arg(QLatin1String(p.id))
                    .arg(p.seconds));
    }
    sqlite3_close(db);
}

inline QString freePort() {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return QString::number(socket.localPort());
}

// A program folder with the prepared database and an empty workspace, both temporary.
class Workspace {
public:
    explicit Workspace(const QString& language = {}) {
        QDir().mkpath(programFolder());
        QFile::copy(kBuild + QStringLiteral("/system.dll"),
                    programFolder() + QStringLiteral("/system.dll"));
        addTestPrograms(programFolder() + QStringLiteral("/system.dll"));
        QDir().mkpath(dir_.path() + QStringLiteral("/temp"));
        qputenv("temp", (dir_.path() + QStringLiteral("/temp")).toUtf8());
        qputenv("ZORVANE_LINK_PORT", freePort().toUtf8());
        qputenv("ZORVANE_SERVICE_URL", "http://127.0.0.1:9");
        if (!language.isEmpty()) {
            QDir().mkpath(link::workspaceFolder());
            QFile ini(link::workspaceFolder() + QStringLiteral("lang.ini"));
            ini.open(QIODevice::WriteOnly);
            ini.write(language.toUtf8() + "\r\n");
        }
        workspace_ = link::workspaceFolder();
    }
    // A gateway a window started for this workspace goes with it, also after a failed check.
    ~Workspace() {
        zorvane::test::endGateway(workspace_);
        zorvane::test::endChildGateways();
    }
    QString programFolder() const { return dir_.path() + QStringLiteral("/program"); }
    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir dir_;
    QString workspace_;
};

// Everything the program would have shown in a message box.
struct Answers {
    QStringList messages;
    QStringList details; // the scrollable part of each message, empty for most
    QList<ui::FileDialogRequest> dialogs;
    QString fileToChoose; // what the user picks in the next file dialog; empty cancels

    Answers() {
        ui::setDetailedMessageHook([this](const QString& text, const QString& more) {
            messages << text;
            details << more;
        });
        ui::setFileDialogHook([this](const ui::FileDialogRequest& request) {
            dialogs << request;
            return fileToChoose;
        });
    }
    ~Answers() {
        ui::setDetailedMessageHook({});
        ui::setFileDialogHook({});
    }
};

inline std::unique_ptr<MainWindow> openWindow(const Workspace& workspace) {
    auto window = std::make_unique<MainWindow>(
        MainWindow::Options{workspace.programFolder(), link::workspaceFolder()});
    window->show();
    if (!QTest::qWaitFor([&] { return window->formShown(); }, 10000))
        return nullptr;
    return window;
}

// A main window on a fresh workspace, its message boxes and file dialogs answered here;
// `window` is null when its start did not end.
struct Session {
    Workspace workspace;
    Answers answers;
    std::unique_ptr<MainWindow> window = openWindow(workspace);
};

inline void click(ui::ImageButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

inline QTreeWidgetItem* treeItem(MainWindow& w, const QString& caption) {
    for (QTreeWidgetItemIterator it(w.catalogueTree); *it; ++it)
        if ((*it)->parent() && (*it)->text(0) == caption)
            return *it;
    return nullptr;
}

// The user picks the library, clicks the program in the tree and the add button.
inline bool addProgram(MainWindow& w, int library, const QString& caption) {
    if (w.libraryBox->currentIndex() != library)
        w.libraryBox->setCurrentIndex(library);
    QTreeWidgetItem* item = treeItem(w, caption);
    if (!item)
        return false;
    item->parent()->setExpanded(true);
    w.catalogueTree->scrollToItem(item);
    QTest::mouseClick(w.catalogueTree->viewport(), Qt::LeftButton, {},
                      w.catalogueTree->visualItemRect(item).center());
    click(w.addProgramButton);
    return true;
}

inline QString cell(QTableView* view, int row, int col) {
    return view->model()->index(row, col).data().toString();
}

inline QStringList column(QTableView* view, int col) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << cell(view, r, col);
    return out;
}

// Moves of one row in a grid of three, at both ends and from the middle: the row, up or down,
// the rows as they were in their new order, and the row selected after.
inline void moveCases() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("selected");
    QTest::newRow("up at the top") << 0 << true << QList<int>{0, 1, 2} << 0;
    QTest::newRow("down at the bottom") << 2 << false << QList<int>{0, 1, 2} << 2;
    QTest::newRow("down from the top") << 0 << false << QList<int>{1, 0, 2} << 1;
    QTest::newRow("up from the bottom") << 2 << true << QList<int>{0, 2, 1} << 1;
    QTest::newRow("up from the middle") << 1 << true << QList<int>{1, 0, 2} << 0;
    QTest::newRow("down from the middle") << 1 << false << QList<int>{0, 2, 1} << 2;
}

// The row the user sees selected; -1 when none is, or more than one.
inline int selectedRow(QTableView* view) {
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

// The complexes as the list shows them, its hidden columns included.
inline QList<ComplexRow> listRows(MainWindow& w) {
    QList<ComplexRow> rows;
    for (int r = 0; r < w.complexListView->model()->rowCount(); ++r) {
        const auto at = [&](int col) { return cell(w.complexListView, r, col); };
        rows << ComplexRow{at(1), at(2), at(3), at(4), at(5), at(6)};
    }
    return rows;
}

inline void clickRow(QTableView* view, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QRect rect = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), button, {}, rect.center());
}

// The user clicks the pause cell of a row and picks an item in the list that drops down.
inline bool choosePause(MainWindow& w, int row, const QString& minutes) {
    QTableView* grid = w.compositionView;
    const QModelIndex index = grid->model()->index(row, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QComboBox* list = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                list = grid->viewport()->findChild<QComboBox*>();
                return list && list->view()->isVisible();
            },
            3000))
        return false;
    const QModelIndex item = list->model()->index(list->findText(minutes), 0);
    QWidget* items = list->view()->viewport();
    const QPoint at(items->width() / 2, list->view()->visualRect(item).center().y());
    QTest::mouseMove(items, at);
    QTest::mouseClick(items, Qt::LeftButton, {}, at);
    return QTest::qWaitFor([&] { return !grid->viewport()->findChild<QComboBox*>(); }, 3000);
}

// Typed key by key; letters outside ASCII come as the text of a key press, as from a keyboard
// with that layout.
inline void typeName(MainWindow& w, const QString& name) {
    w.complexNameEdit->clear();
    for (const QChar c : name) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w.complexNameEdit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w.complexNameEdit, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
}

// Empties the composition, fills it with these programs (library, caption) and adds it to the
// list under this name.
inline bool addComplex(MainWindow& w, const QString& name,
                       const QList<std::pair<int, QString>>& programs) {
    while (w.compositionView->model()->rowCount() > 0)
        click(w.removeProgramButton);
    for (const auto& [library, caption] : programs)
        if (!addProgram(w, library, caption))
            return false;
    typeName(w, name);
    click(w.addComplexButton);
    return true;
}

// The user right-clicks a row of the list and picks a menu item.
inline bool menuOnRow(MainWindow& w, int row, QAction* item) {
    clickRow(w.complexListView, row, Qt::RightButton);
    if (!QTest::qWaitFor([&] { return w.complexMenu->isVisible(); }, 3000))
        return false;
    QTest::mouseClick(w.complexMenu, Qt::LeftButton, {},
                      w.complexMenu->actionGeometry(item).center());
    return QTest::qWaitFor([&] { return !w.complexMenu->isVisible(); }, 3000);
}

using test_support::ownRu;
using test_support::ownText;
using test_support::part;
using test_support::ru;
using test_support::shippedText;

// The units of the running times in Russian, the language of a first start.
inline QString hours() {
    return ru("8924");
}
inline QString min() {
    return ru("8895");
}
inline QString sec() {
    return ru("8894");
}

} // namespace complex_test
