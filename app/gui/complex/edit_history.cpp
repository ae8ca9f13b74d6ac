/*
 * EditHistory records the edits of the composition, the complex list and the list's file as steps
 * on a QUndoStack. The first edited() signal of an action sets pending_ and queues commit(), so
 * everything changed before the event loop regains control joins one step. The application-wide
 * event filter forces that commit at the user's next press, key or drop, and undo, redo and
 * markSaved force it as well. commit() takes a snapshot of all three editors, compares it with
 * current_, and pushes a Step holding both states with a description. Undo and redo call apply(),
 * which puts the state back with applying_ set so the editors' own signals are ignored.
 */
#include "app/gui/complex/edit_history.h"

#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/complex/composition_editor.h"
#include "app/gui/complex/list_files.h"
#include "app/gui/widgets/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QUndoCommand>
#include <QWidget>

#include <algorithm>

namespace zorvane {

namespace {

// The two-range std::equal makes lists of different lengths unequal.
bool sameRows(const std::vector<ComplexRow>& a, const std::vector<ComplexRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ComplexRow& x, const ComplexRow& y) {
                          return x.name == y.name && x.divisor == y.divisor && x.ids == y.ids &&
                                 x.pauses == y.pauses;
                      });
}

bool sameItems(const std::vector<Composition::Item>& a, const std::vector<Composition::Item>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Composition::Item& x, const Composition::Item& y) {
                          // Names are left out, since restore() looks them up again after a
                          // language switch.
                          return x.id == y.id && x.pause == y.pause;
                      });
}

// The same rows in another order (a complex or a program moved).
template <typename T, typename Key>
bool reordered(const std::vector<T>& a, const std::vector<T>& b, Key key) {
    // Equal when both sides hold the same keys the same number of times, in any order. Unchanged
    // lists also count as reordered, but describe() only asks once the lists differ.
    if (a.size() != b.size())
        return false;
    QStringList x, y;
    for (const T& item : a)
        x << key(item);
    for (const T& item : b)
        y << key(item);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

} // namespace

bool ComplexAreaState::sameEdit(const ComplexAreaState& other) const {
    return sameRows(list, other.list) && sameItems(composition, other.composition);
}

// One user action: the state before it and after it. Pushed once the action has run, so its
// first redo has nothing to do.
class EditHistory::Step : public QUndoCommand {
public:
    // Both states are moved in and never changed afterwards.
    Step(EditHistory& history, ComplexAreaState before, ComplexAreaState after, const QString& text)
        : QUndoCommand(text), history_(history), before_(std::move(before)),
          after_(std::move(after)) {}

    void undo() override { history_.apply(before_); }
    void redo() override {
        // QUndoStack::push calls redo() at once, and the state is already in place then. Only
        // later redos apply `after_`.
        if (done_)
            history_.apply(after_);
        done_ = true;
    }

private:
    EditHistory& history_;
    const ComplexAreaState before_;
    const ComplexAreaState after_;
    bool done_ = false;
};

EditHistory::EditHistory(const ComplexArea& area, QObject* parent) : QObject(parent), area_(area) {
    // Beyond 100 steps the stack drops its oldest ones.
    stack_.setUndoLimit(kSteps);
    connect(area_.composition, &CompositionEditor::edited, this, &EditHistory::editSeen);
    connect(area_.list, &ComplexListEditor::edited, this, &EditHistory::editSeen);
    connect(area_.files, &ListFiles::edited, this, &EditHistory::editSeen);
    connect(&stack_, &QUndoStack::indexChanged, this, &EditHistory::stateChanged);
    connect(&stack_, &QUndoStack::cleanChanged, this, &EditHistory::stateChanged);
    connect(&stack_, &QUndoStack::cleanChanged, this, &EditHistory::modifiedChanged);
    // Installed on the application, so it sees events for every object in every window.
    QCoreApplication::instance()->installEventFilter(this);
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event) {
    if (pending_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        // Committing before these events are delivered means the action they start opens a new
        // step.
        case QEvent::ShortcutOverride: // before a shortcut's action runs
        case QEvent::KeyPress:
        case QEvent::Drop:
            commit();
            break;
        default:
            break;
        }
    }
    // Every event is passed on; none is filtered out.
    return QObject::eventFilter(watched, event);
}

EditHistory::~EditHistory() {
    // The steps point back here: they go first, telling nobody, as the window is going too.
    stack_.blockSignals(true);
    // Blocking signals keeps indexChanged and cleanChanged from reaching listeners during
    // teardown.
    stack_.clear();
}

void EditHistory::start(bool modified) {
    stack_.clear();
    current_ = snapshot();
    pending_ = false;
    started_ = true;
    // resetClean leaves no step clean, so modified() stays true until the next save.
    if (modified)
        stack_.resetClean();
    Q_EMIT stateChanged();
}

void EditHistory::editSeen() {
    // Signals are ignored before start(), while apply() is putting a state back, and once a commit
    // is already queued.
    if (!started_ || applying_ || pending_)
        return;
    // Whatever else this action changes is part of the same step.
    pending_ = true;
    QMetaObject::invokeMethod(this, &EditHistory::commit, Qt::QueuedConnection);
    Q_EMIT stateChanged();
}

void EditHistory::commit() {
    if (!pending_)
        return;
    pending_ = false;
    ComplexAreaState now = snapshot();
    // When nothing in sameEdit differs, current_ still takes the new selection, file and names,
    // but no step is made.
    if (now.sameEdit(current_)) {
        current_ = std::move(now);
        Q_EMIT stateChanged();
        return;
    }
    const QString text = describe(current_, now);
    // The previous state becomes the step's `before`, and the new one becomes current_.
    ComplexAreaState before = std::exchange(current_, now);
    stack_.push(new Step(*this, std::move(before), std::move(now), text));
}

void EditHistory::undo() {
    // The pending edit becomes a step first, so undo takes back exactly what canUndo promised.
    commit();
    stack_.undo();
}

void EditHistory::redo() {
    commit();
    stack_.redo();
}

void EditHistory::markSaved() {
    // Committing first means the clean index falls on the step that holds the saved state.
    commit();
    stack_.setClean();
}

ComplexAreaState EditHistory::snapshot() const {
    ComplexAreaState state;
    state.list = area_.list->list().rows();
    state.listRow = area_.list->currentRow();
    state.listFile = area_.files->file();
    state.composition = area_.composition->items();
    state.compositionRow = area_.composition->currentRow();
    return state;
}

void EditHistory::apply(const ComplexAreaState& state) {
    applying_ = true;
    // Runs even if an editor throws: the flags are cleared, and current_ is set to whatever the
    // editors now hold.
    const auto done = qScopeGuard([this] {
        applying_ = false;
        pending_ = false;
        current_ = snapshot();
    });
    ui::guarded(qobject_cast<QWidget*>(parent()), [&] {
        area_.files->restore(state.listFile);
        area_.composition->restore(state.composition);
        area_.composition->selectRow(state.compositionRow);
        // The list is restored under the name now in the complex's name box, because the snapshot
        // does not carry that name.
        area_.list->restore(area_.list->complexName(), state.list);
        area_.list->selectRow(state.listRow);
    });
}

// The checks run in order. A file change to a non-empty path reads as opening a list, and a file
// change to an empty list reads as a new list. Otherwise a changed list is judged by its size: one
// more row is an add; one fewer is a delete, or an edit when the composition changed with it.
// Equal rows apart from the divisor are a division, and the same rows in another order are a move.
// Anything else is a reading from the device. Only then is the composition judged, ending with a
// pause choice.
QString EditHistory::describe(const ComplexAreaState& before, const ComplexAreaState& after) {
    if (before.listFile != after.listFile && !after.listFile.isEmpty())
        return tr("Open a list");
    if (before.listFile != after.listFile && after.list.empty())
        return tr("New list");
    if (!sameRows(before.list, after.list)) {
        const size_t was = before.list.size(), is = after.list.size();
        if (is == was + 1)
            return tr("Add the complex");
        if (is + 1 == was)
            return sameItems(before.composition, after.composition) ? tr("Delete the complex")
                                                                    : tr("Edit the complex");
        const auto undivided = [](const ComplexRow& row) {
            return row.name + QLatin1Char('\n') + row.ids + QLatin1Char('\n') + row.pauses;
        };
        if (is == was && std::equal(before.list.begin(), before.list.end(), after.list.begin(),
                                    [&](const ComplexRow& x, const ComplexRow& y) {
                                        return undivided(x) == undivided(y);
                                    }))
            return tr("Divide the time");
        if (reordered(before.list, after.list, undivided))
            return tr("Move the complex");
        return tr("Read from the device");
    }
    const size_t was = before.composition.size(), is = after.composition.size();
    if (is == was + 1)
        return tr("Add the program");
    if (is + 1 == was)
        return tr("Remove the program");
    const auto program = [](const Composition::Item& item) {
        return item.id + QLatin1Char('/') + QString::number(item.pause);
    };
    if (reordered(before.composition, after.composition, program))
        return tr("Move the program");
    return tr("Choose the pause");
}

} // namespace zorvane
