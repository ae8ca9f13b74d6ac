#pragma once

#include "app/core/complex/complex_list.h"
#include "app/core/complex/composition.h"
#include "app/gui/complex/complex_area.h"

#include <QObject>
#include <QUndoStack>

#include <memory>
#include <vector>

namespace zorvane {

// What the user's edits change in the complex area: the list, the file it was opened from or
// saved to, and the composition, with the rows selected in each grid.
struct ComplexAreaState {
    std::vector<ComplexRow> list;
    int listRow = -1;
    QString listFile;
    std::vector<Composition::Item> composition;
    int compositionRow = -1;

    // Equal in all an edit can change. A time worked out again after a language switch, a name
    // looked up again, the selection, are no edit; nor is the file alone (the list saved under
    // another name): that is no step to take back.
    bool sameEdit(const ComplexAreaState& other) const;
};

// Undo and redo for every edit of the list and the composition. It follows the editors rather
// than each edit telling it: whatever one user action changed (an edit taken back changes the
// list, the composition and the name box at once) becomes one step when the action has run to
// its end, or at the latest when the user's next key or click arrives. A step holds the state
// before and after it, and going back or forth puts that state back in each editor. The step the
// list was last opened or saved at is the clean one: away from it the list is modified.
class EditHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kSteps = 100;

    EditHistory(const ComplexArea& area, QObject* parent);
    ~EditHistory() override;

    QUndoStack& stack() { return stack_; }

    // From here on edits are recorded; the state as it stands is where undo stops. `modified`
    // tells whether that state differs from the list's file (kept from the last session).
    void start(bool modified);
    // Records the edit under way now rather than at the end of the current action.
    void commit();
    // The list as it stands is the one in its file.
    void markSaved();
    bool modified() const { return !stack_.isClean(); }

    // The edit under way counts as done: undo takes it back even before it is recorded.
    bool canUndo() const { return pending_ || stack_.canUndo(); }
    bool canRedo() const { return !pending_ && stack_.canRedo(); }
    void undo();
    void redo();

protected:
    // The user's next key, click or drop begins another step.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // An edit began, or one was recorded, undone or redone, or the list was saved.
    void stateChanged();
    // The list became modified, or the same as in its file.
    void modifiedChanged();

private:
    class Step;
    void editSeen();
    ComplexAreaState snapshot() const;
    void apply(const ComplexAreaState& state);
    static QString describe(const ComplexAreaState& before, const ComplexAreaState& after);

    ComplexArea area_;
    QUndoStack stack_;
    ComplexAreaState current_;
    bool started_ = false;
    bool pending_ = false;
    bool applying_ = false;
};

} // namespace zorvane
