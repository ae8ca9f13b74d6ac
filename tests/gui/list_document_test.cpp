// The list as a desktop document: the menus and their shortcuts, undo and redo of every edit,
// the file in the title with the mark of a change, saving again in place, recent lists, a file
// dropped onto the window, and all of it kept over a restart.

#include "app/core/complex/recent_lists.h"
#include "app/gui/complex/edit_history.h"
#include "app/gui/help/problem_report_dialog.h"
#include "complex_fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUndoStack>

using namespace complex_test;

namespace {

// The user presses a key (with modifiers) in the window, on the control that has the focus.
void press(MainWindow& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sends the key to whichever control has the focus, falling back to the window when none has
    // it, so a shortcut lands where a real keypress would. keyClick sends both the press and the
    // release.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Builds the raw title the window is expected to hold, keeping the "[*]" placeholder that Qt turns
// into the change mark. For example, title("Вечер.csv") gives "Вечер.csv[*] — ZORVANE v.5.7".
QString title(const QString& file) {
    return file + QStringLiteral("[*] — ZORVANE v.5.7");
}

// A drop of `urls` onto the middle of the window; whether the window took it.
bool drop(MainWindow& w, const QList<QUrl>& urls) {
    // The mime data lives on the stack and only has to outlive the two synchronous sendEvent calls
    // below.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = w.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    // As in a real drag, the drop is only sent when the enter event was accepted. A refused enter
    // therefore reports false without a drop ever reaching the window.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &dropped);
    return dropped.isAccepted();
}

// The names in a .zip and the content of one entry, as unzip reads them.
QByteArray unzip(const QStringList& args) {
    // Runs the external unzip tool and waits up to 30 s. A timeout, crash or nonzero exit gives
    // back "unzip failed: " plus stderr instead of the output, so that text shows up in the
    // assertion messages that join the listed names.
    QProcess p;
    p.start(QStringLiteral("unzip"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "unzip failed: " + p.readAllStandardError();
    return p.readAllStandardOutput();
}

} // namespace

// Each test function gets a fresh Session from init() and a borrowed pointer to its window. p_ is
// the program name every complex here is built from.
class ListDocumentTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> session_;
    // Not owned: it points into session_->window and is cleared in cleanup() before the session
    // goes.
    MainWindow* w_ = nullptr;
    QString p_; // program 105, 240 s

    // Keyboard shortcuts only reach an active window. This returns false if activation does not
    // happen within Qt Test's wait time.
    bool activate() {
        w_->activateWindow();
        return QTest::qWaitForWindowActive(w_);
    }
    // Two complexes in the list: "Один" of one program, "Два" of two.
    bool twoComplexes() {
        // The && stops at the first failure, so "Два" is not added when "Один" could not be. When
        // both succeed, the two complexes hold three programs in all.
        return addComplex(*w_, QStringLiteral("Один"), {{0, p_}}) &&
               addComplex(*w_, QStringLiteral("Два"), {{0, p_}, {0, p_}});
    }

private Q_SLOTS:
    // Qt Test calls this before every test function, so no test sees another's list, history or
    // answers.
    void init() {
        session_ = std::make_unique<Session>();
        w_ = session_->window.get();
        QVERIFY(w_);
        QVERIFY(activate());
        // ru("5005") yields the Russian name of the program used in every complex these tests
        // build.
        p_ = ru("5005");
    }
    // Runs after every test function. The pointer is dropped first so nothing refers to the window
    // once the session destroys it.
    void cleanup() {
        w_ = nullptr;
        session_.reset();
    }

    void menusHoldTheirActionsWithStandardShortcuts() {
        // Each action paired with the desktop's standard key it should follow.
        const QList<std::pair<QAction*, QKeySequence::StandardKey>> keyed = {
            {w_->newListAction, QKeySequence::New},
            {w_->openListAction, QKeySequence::Open},
            {w_->saveListAction, QKeySequence::Save},
            {w_->saveListAsAction, QKeySequence::SaveAs},
            {w_->printListAction, QKeySequence::Print},
            {w_->quitAction, QKeySequence::Quit},
            {w_->undoAction, QKeySequence::Undo},
            {w_->redoAction, QKeySequence::Redo},
            {w_->deleteRowAction, QKeySequence::Delete},
            {w_->firstDeviceAction, QKeySequence::HelpContents},
        };
        // Every action needs some shortcut. Where the platform defines bindings for the standard
        // key, the action's whole shortcut list must equal them. Where it defines none, only the
        // non-empty check applies.
        for (const auto& [action, key] : keyed) {
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->objectName()));
            // The desktop's own, where it has one.
            if (!QKeySequence::keyBindings(key).isEmpty())
                QCOMPARE(action->shortcuts(), QKeySequence::keyBindings(key));
        }
        // Only membership is checked: the order in the menu and any extra actions are not tested.
        const QList<std::pair<QMenu*, QList<QAction*>>> menus = {
            {w_->fileMenu,
             {w_->newListAction, w_->openListAction, w_->recentListsMenu->menuAction(),
              w_->saveListAction, w_->saveListAsAction, w_->sessionViewAction, w_->printListAction,
              w_->quitAction}},
            {w_->editMenu,
             {w_->undoAction, w_->redoAction, w_->deleteRowAction, w_->divideByTwoAction,
              w_->divideByThreeAction, w_->moveComplexUpAction, w_->moveComplexDownAction}},
            {w_->deviceMenu, {w_->writeDeviceAction, w_->readDeviceAction}},
            {w_->helpMenu, {w_->firstDeviceAction, w_->problemReportAction, w_->aboutAction}},
        };
        // Each menu must be reachable from the menu bar and have a title, and every expected
        // action in it must carry text.
        for (const auto& [menu, actions] : menus) {
            QVERIFY(w_->menuBar->actions().contains(menu->menuAction()));
            QVERIFY2(!menu->title().isEmpty(), qPrintable(menu->objectName()));
            for (QAction* action : actions) {
                QVERIFY2(menu->actions().contains(action), qPrintable(action->objectName()));
                QVERIFY2(!action->text().isEmpty(), qPrintable(action->objectName()));
            }
        }
        // In the language of the window (Russian at a first start).
        QCOMPARE(w_->fileMenu->title(), ownRu("zorvane::MainWindow", "&File"));
    }

    // The focus is put on the catalogue, away from the list, to show that Ctrl+O works
    // window-wide. The fixture records the open request instead of showing a dialog.
    void ctrlOAsksForAListToOpen() {
        w_->catalogueTree->setFocus();
        press(*w_, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(session_->answers.dialogs.size(), 1);
        QCOMPARE(session_->answers.dialogs[0].kind, ui::FileDialogRequest::Open);
    }

    void deleteIsUndoneAndRedone() {
        QVERIFY(twoComplexes());
        const QList<ComplexRow> both = listRows(*w_);
        QCOMPARE(both.size(), 2);
        clickRow(w_->complexListView, 0);
        click(w_->removeComplexButton);
        // Removing row 0 leaves only the second complex, "Два".
        QCOMPARE(listRows(*w_), QList<ComplexRow>{both[1]});

        // Undo brings both rows back and reselects the restored row 0. Redo removes it again.
        press(*w_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(listRows(*w_), both);
        QCOMPARE(selectedRow(w_->complexListView), 0);
        press(*w_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(listRows(*w_), QList<ComplexRow>{both[1]});

        // Delete removes the selected row of the grid that has the focus, and only there.
        press(*w_, Qt::Key_Z, Qt::ControlModifier);
        // After the undo above both rows are back. With the list focused, Delete on row 1 removes
        // "Два" and leaves "Один".
        w_->complexListView->setFocus();
        clickRow(w_->complexListView, 1);
        press(*w_, Qt::Key_Delete);
        QCOMPARE(listRows(*w_), QList<ComplexRow>{both[0]});
        const int programs = w_->compositionView->model()->rowCount();
        QCOMPARE(programs, 2); // "Два" is still being composed
        // With the composition focused, the same key removes one of the two programs of "Два" and
        // leaves the list alone.
        w_->compositionView->setFocus();
        press(*w_, Qt::Key_Delete);
        QCOMPARE(w_->compositionView->model()->rowCount(), 1);
        QCOMPARE(listRows(*w_).size(), 1);
        // Here Delete belongs to the line edit. With the cursor at 0 it erases the first
        // character, "abc" becoming "bc", and the composition keeps its one row.
        w_->searchEdit->setFocus();
        w_->searchEdit->setText(QStringLiteral("abc"));
        w_->searchEdit->setCursorPosition(0);
        press(*w_, Qt::Key_Delete); // the search field's own
        QCOMPARE(w_->searchEdit->text(), QStringLiteral("bc"));
        QCOMPARE(w_->compositionView->model()->rowCount(), 1);

        // Each a step of its own, back to the empty start. (In the search field Ctrl+Z would be
        // the field's own.)
        w_->complexListView->setFocus();
        // The loop is capped at 20 presses so it ends even if canUndo never turns false. Each
        // press takes back one step, and it stops once the history is exhausted.
        for (int i = 0; i < 20 && w_->editHistory().canUndo(); ++i)
            press(*w_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w_->complexListView->model()->rowCount(), 0);
        QCOMPARE(w_->compositionView->model()->rowCount(), 0);
        QVERIFY(session_->answers.messages.isEmpty());
    }

    // One user action is one step, however many parts of the window it changed.
    void eachEditIsOneStep_data() {
        // Each row name is also the edit it selects in the branch below.
        QTest::addColumn<QString>("edit");
        QTest::newRow("edit back") << "edit back";
        QTest::newRow("divide") << "divide";
        QTest::newRow("move") << "move";
        QTest::newRow("pause") << "pause";
        QTest::newRow("new list") << "new list";
    }
    void eachEditIsOneStep() {
        QFETCH(QString, edit);
        QVERIFY(twoComplexes());
        const QUndoStack& stack = w_->editHistory().stack();
        // The step recorded last has to be on the stack before the baseline index is read.
        QCoreApplication::processEvents(); // the last step recorded
        const int steps = stack.index();
        const QList<ComplexRow> rows = listRows(*w_);
        // The snapshot joins columns 1 and 3 of the composition so one comparison covers both.
        const QStringList composition =
            column(w_->compositionView, 1) + column(w_->compositionView, 3);
        // Row 0 ("Один") is selected first, since the list edits act on the selected complex. The
        // final else branch is the "new list" row.
        clickRow(w_->complexListView, 0);
        if (edit == "edit back")
            click(w_->editComplexButton);
        else if (edit == "divide")
            w_->divideByTwoAction->trigger();
        else if (edit == "move")
            w_->moveComplexDownAction->trigger();
        else if (edit == "pause")
            QVERIFY(choosePause(*w_, 1, QStringLiteral("5")));
        else
            w_->newListAction->trigger();
        // QTRY waits until the edit has shown itself in either the list or the composition,
        // because some edits change only one of them.
        QTRY_VERIFY(listRows(*w_) != rows ||
                    column(w_->compositionView, 1) + column(w_->compositionView, 3) != composition);
        // Exactly one step may have been pushed, however many views changed.
        QTRY_COMPARE(stack.index(), steps + 1);
        // Named after what it takes back.
        QVERIFY(!stack.undoText().isEmpty());
        // The Undo menu entry must carry the stack's description of the step.
        QVERIFY2(w_->undoAction->text().contains(stack.undoText()),
                 qPrintable(w_->undoAction->text()));
        // A single undo must restore both snapshots and the stack index.
        w_->undoAction->trigger();
        QCOMPARE(listRows(*w_), rows);
        QCOMPARE(column(w_->compositionView, 1) + column(w_->compositionView, 3), composition);
        QCOMPARE(stack.index(), steps);
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void theTitleNamesTheFileAndMarksAChange() {
        QVERIFY(twoComplexes());
        // Before the first save the list has no file, so no .csv name is in the title.
        QVERIFY(!w_->windowTitle().contains(QStringLiteral(".csv")));
        QTRY_VERIFY(w_->isWindowModified());
        const QString file = session_->workspace.path(QStringLiteral("Вечер.csv"));
        // The fixture answers the save dialog with this path, since a list without a file has to
        // ask where to go.
        session_->answers.fileToChoose = file;
        click(w_->saveListButton);
        QCOMPARE(w_->windowTitle(), title(QStringLiteral("Вечер.csv")));
        QVERIFY(!w_->isWindowModified());

        // An edit marks it; Ctrl+S saves it again where it is, asking nothing.
        clickRow(w_->complexListView, 1);
        w_->divideByTwoAction->trigger();
        QTRY_VERIFY(w_->isWindowModified());
        // Ctrl+S on a list that already has a file must not add another dialog request.
        const qsizetype asked = session_->answers.dialogs.size();
        press(*w_, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(session_->answers.dialogs.size(), asked);
        QVERIFY(!w_->isWindowModified());
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The byte search works because the source literal is UTF-8, as is the file being checked.
        QVERIFY(saved.readAll().contains("Два"));

        // Undone past the save, the list differs from its file again; redone, it is the same.
        press(*w_, Qt::Key_Z, Qt::ControlModifier);
        // One undo takes the list back past the saved state, so it is marked. Redo returns to
        // exactly the saved state and clears the mark.
        QVERIFY(w_->isWindowModified());
        press(*w_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!w_->isWindowModified());

        // A new list belongs to no file.
        w_->newListAction->trigger();
        // With no file the title is just the program name with the placeholder.
        QTRY_COMPARE(w_->windowTitle(), QStringLiteral("ZORVANE v.5.7[*]"));
        QCOMPARE(w_->complexListView->model()->rowCount(), 0);
        // Undoing the new list also brings back the file it belonged to, with both rows.
        press(*w_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w_->windowTitle(), title(QStringLiteral("Вечер.csv")));
        QCOMPARE(w_->complexListView->model()->rowCount(), 2);
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void aDroppedListOpensAndCanBeTakenBack() {
        QVERIFY(twoComplexes());
        // dropped.csv holds the two complexes. The list then becomes "Три" alone, so the drop
        // visibly replaces something.
        const QString file = session_->workspace.path(QStringLiteral("dropped.csv"));
        session_->answers.fileToChoose = file;
        click(w_->saveListButton);
        const QList<ComplexRow> saved = listRows(*w_);
        w_->newListAction->trigger();
        QVERIFY(addComplex(*w_, QStringLiteral("Три"), {{0, p_}}));
        const QList<ComplexRow> other = listRows(*w_);

        // Not a list file, or more than one: the window does not take it.
        QFile text(session_->workspace.path(QStringLiteral("notes.txt")));
        // An empty file that is not a list, to be refused on drop.
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        QVERIFY(!drop(*w_, {QUrl::fromLocalFile(text.fileName())}));
        // The same list twice counts as more than one file and is refused. A remote URL is refused
        // as well.
        QVERIFY(!drop(*w_, {QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}));
        QVERIFY(!drop(*w_, {QUrl(QStringLiteral("https://example.org/list.csv"))}));

        QVERIFY(drop(*w_, {QUrl::fromLocalFile(file)}));
        // QTRY allows the opened list to arrive after the drop event returns.
        QTRY_COMPARE(listRows(*w_), saved);
        QCOMPARE(w_->windowTitle(), title(QStringLiteral("dropped.csv")));
        QVERIFY(!w_->isWindowModified());
        // Opening over a list is a step like any other.
        press(*w_, Qt::Key_Z, Qt::ControlModifier);
        // One undo returns to the "Три" list, which differs from any file and so is marked.
        QCOMPARE(listRows(*w_), other);
        QVERIFY(w_->isWindowModified());
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void recentListsOfferTheLastFilesThatStillExist() {
        QVERIFY(twoComplexes());
        QStringList files;
        // Prepending makes files[0] c.csv (newest), files[1] b.csv and files[2] a.csv. Each one is
        // saved with Save As.
        for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
            files.prepend(session_->workspace.path(QLatin1String(name)));
            session_->answers.fileToChoose = files.first();
            w_->saveListAsAction->trigger();
        }
        QVERIFY(QFile::remove(files[1]));
        // The menu is filled when it is about to show, so the signal is emitted by hand.
        Q_EMIT w_->recentListsMenu->aboutToShow();
        QList<QAction*> offered = w_->recentListsMenu->actions();
        // b.csv was deleted, so two entries remain, c.csv then a.csv. The entry text only has to
        // end with the native path.
        QCOMPARE(offered.size(), 2);
        QVERIFY(offered[0]->text().endsWith(QDir::toNativeSeparators(files[0])));
        QVERIFY(offered[1]->text().endsWith(QDir::toNativeSeparators(files[2])));

        w_->newListAction->trigger();
        // Triggers the a.csv entry, which reopens two complexes under that file's name.
        offered[1]->trigger();
        QCOMPARE(w_->complexListView->model()->rowCount(), 2);
        QCOMPARE(w_->windowTitle(), title(QStringLiteral("a.csv")));
        // The one opened comes first now.
        Q_EMIT w_->recentListsMenu->aboutToShow();
        QVERIFY(w_->recentListsMenu->actions().at(0)->text().endsWith(
            QDir::toNativeSeparators(files[2])));
    }

    void recentListsKeepTenNewestFirst() {
        QTemporaryDir dir;
        QStringList gone;
        // The trailing slash is passed as the folder form RecentLists takes. The lambda reports a
        // path as existing unless it is in gone.
        const RecentLists recent(dir.path() + QLatin1Char('/'),
                                 [&](const QString& path) { return !gone.contains(path); });
        // Twelve adds keep only the newest ten, 12 down to 3.
        for (int i = 1; i <= 12; ++i)
            QVERIFY(recent.add(QStringLiteral("/lists/%1.csv").arg(i)));
        QStringList expected;
        for (int i = 12; i >= 3; --i)
            expected << QStringLiteral("/lists/%1.csv").arg(i);
        QCOMPARE(recent.paths(), expected);
        // Re-adding 5 moves it to the front without a duplicate, so the count stays 10.
        QVERIFY(recent.add(QStringLiteral("/lists/5.csv")));
        QCOMPARE(recent.paths().first(), QStringLiteral("/lists/5.csv"));
        QCOMPARE(recent.paths().size(), 10);
        // paths() checks existence each time it is read, so marking 12 gone drops it without any
        // new add.
        gone << QStringLiteral("/lists/12.csv");
        QVERIFY(!recent.paths().contains(QStringLiteral("/lists/12.csv")));
        // A damaged file gives what it can: no relative paths, no line of garbage.
        QFile file(recent.file());
        // The file is overwritten with a relative path, an empty line, a 5000-character line and
        // /ok.csv twice. The expected result is a single /ok.csv.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("relative.csv\n\n" + QByteArray(5000, 'x') + "\n/ok.csv\n/ok.csv\n");
        file.close();
        QCOMPARE(recent.paths(), QStringList{QStringLiteral("/ok.csv")});
    }

    void theChangeMarkOutlivesARestart() {
        QVERIFY(twoComplexes());
        const QString file = session_->workspace.path(QStringLiteral("kept.csv"));
        session_->answers.fileToChoose = file;
        click(w_->saveListButton);
        clickRow(w_->complexListView, 0);
        w_->moveComplexDownAction->trigger();
        QTRY_VERIFY(w_->isWindowModified());
        // The window is closed and destroyed, but the session's workspace stays, so the next
        // window starts from what was kept.
        w_->close();
        session_->window.reset();

        // The reopened window shows the saved file's name with the change mark, because the move
        // after saving was never saved.
        auto again = openWindow(session_->workspace);
        QVERIFY(again);
        QCOMPARE(again->windowTitle(), title(QStringLiteral("kept.csv")));
        QVERIFY(again->isWindowModified());
        // Undo goes no further back than the work as it came back.
        QVERIFY(!again->editHistory().canUndo());
        again->close();
    }

    void helpShowsTheChecklistAndTheVersion() {
        QStringList shown;
        // Every modal dialog is caught here. Its object name and title are recorded, then either
        // the box's two texts or the first 40 characters of its text browser. Returning Rejected
        // keeps anything from blocking.
        ui::setModalHook([&](QDialog* dialog) {
            shown << dialog->objectName() << dialog->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                shown << box->text() << box->informativeText();
            else if (auto* text = dialog->findChild<QTextBrowser*>())
                shown << text->toPlainText().left(40);
            return int(QDialog::Rejected);
        });
        // F1 is the Help shortcut bound to the first-device checklist, as the shortcut test
        // requires.
        press(*w_, Qt::Key_F1);
        w_->aboutAction->trigger();
        // The hook is cleared so dialogs later in the run are not intercepted.
        ui::setModalHook({});
        // Seven entries: three from the checklist (name, title, browser text) and four from the
        // about box (name, title, text, informative text). So shown[2] is the checklist text,
        // shown[3] the box name, and shown[5] and shown[6] its texts.
        QCOMPARE(shown.size(), 7);
        QCOMPARE(shown[0], QStringLiteral("firstDeviceDialog"));
        QVERIFY2(shown[2].startsWith(QStringLiteral("The first real device")),
                 qPrintable(shown[2]));
        QCOMPARE(shown[3], QStringLiteral("aboutBox"));
        QVERIFY(shown[5].contains(QStringLiteral("5.7")));
        QVERIFY(shown[6].contains(QLatin1String(qVersion())));
    }

    // Help → "Save a problem report…": the dialog lists the parts, the user's work greyed out
    // until the box is ticked, and saves where the user chose.
    void helpSavesAProblemReport() {
        QVERIFY(twoComplexes());
        const QString path = session_->workspace.path(QStringLiteral("report.zip"));
        session_->answers.fileToChoose = path;
        // Runs the report once with the user-content box set as given. It returns the listed
        // parts, with " off" on greyed ones, plus notes on what ticking the box changed.
        const auto save = [&](bool withLists) {
            QStringList shown;
            ui::setModalHook([&](QDialog* dialog) {
                // Any other dialog is rejected untouched.
                auto* report = qobject_cast<ui::ProblemReportDialog*>(dialog);
                if (!report)
                    return int(QDialog::Rejected);
                const QTreeWidget* view = report->filesView;
                const QString before = report->totalLabel->text();
                for (int i = 0; i < view->topLevelItemCount(); ++i)
                    shown << view->topLevelItem(i)->text(1) + (view->topLevelItem(i)->isDisabled()
                                                                   ? QStringLiteral(" off")
                                                                   : QString());
                // The tick is applied before the dialog is accepted, so it decides what goes into
                // the archive.
                report->userContentBox->setChecked(withLists);
                if (withLists) {
                    // Ticked, the work counts and is no longer greyed out.
                    shown << report->totalLabel->text();
                    if (report->totalLabel->text() == before)
                        shown << QStringLiteral("total unchanged");
                    for (int i = 0; i < view->topLevelItemCount(); ++i)
                        if (view->topLevelItem(i)->isDisabled())
                            shown << QStringLiteral("still off");
                }
                // Accepting leads to the save dialog, which the fixture answers with path.
                return int(QDialog::Accepted);
            });
            w_->problemReportAction->trigger();
            ui::setModalHook({});
            return shown;
        };

        const QStringList shown = save(false);
        QVERIFY2(shown.contains(QStringLiteral("versions.txt")), qPrintable(shown.join(u',')));
        // Unticked, the autosaved lists are listed but greyed out.
        QVERIFY2(shown.contains(QStringLiteral("lists/autosave.json off")),
                 qPrintable(shown.join(u',')));
        QCOMPARE(session_->answers.dialogs.size(), 1);
        QCOMPARE(session_->answers.dialogs[0].kind, ui::FileDialogRequest::Save);
        // The suggested name carries today's date in ISO form.
        QCOMPARE(session_->answers.dialogs[0].suggestedName,
                 QStringLiteral("zorvane-report-%1.zip")
                     .arg(QDate::currentDate().toString(Qt::ISODate)));
        QVERIFY2(session_->answers.messages.last().contains(path),
                 qPrintable(session_->answers.messages.last()));
        // unzip -Z1 prints one entry name per line. SkipEmptyParts drops the empty piece after the
        // last newline.
        QStringList names = QString::fromUtf8(unzip({QStringLiteral("-Z1"), path}))
                                .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& part : {QStringLiteral("versions.txt"), QStringLiteral("device.txt"),
                                    QStringLiteral("workspace-files.txt")})
            QVERIFY2(names.contains(part), qPrintable(names.join(u',')));
        // unzip -p writes every entry's content to stdout, so no complex name may appear anywhere
        // in the archive.
        QVERIFY2(!unzip({QStringLiteral("-p"), path}).contains("Один"),
                 "a complex name went into the report");

        // The second run writes to the same path. With the box ticked the total must change, no
        // part may stay greyed, and the autosave entry must hold the work.
        const QStringList ticked = save(true);
        QVERIFY2(!ticked.contains(QStringLiteral("total unchanged")) &&
                     !ticked.contains(QStringLiteral("still off")),
                 qPrintable(ticked.join(u',')));
        QVERIFY(unzip({QStringLiteral("-p"), path, QStringLiteral("lists/autosave.json")})
                    .contains("Один"));
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(ListDocumentTest)
#include "list_document_test.moc"
