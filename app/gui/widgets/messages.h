#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class QDialog;
class QWidget;

namespace zorvane {
struct WorkProgress;
}

namespace zorvane::ui {

// Every message box of the program goes through here, so that a test can answer it. With
// details, the box shows them in a scrollable area under the text, however long they are.
void showMessage(QWidget* parent, const QString& text, const QString& details = {});

// Every modal dialog is run through here; returns the dialog's result.
int runModal(QDialog* dialog);

// Runs `work` on a thread of its own while the window waits. When it has not ended after a
// moment, a progress dialog (run through runModal) shows `label` and how far the work got, and
// offers Cancel. Returns false when the user cancelled: the work was asked to stop and has
// ended, and whatever it produced is to be dropped. An error the work throws is thrown here.
bool runWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(WorkProgress& progress)>& work);

// Test seams: while a hook is set, it takes the place of the message box or of the modal loop.
using MessageHook = std::function<void(const QString& text)>;
using ModalHook = std::function<int(QDialog* dialog)>;
void setMessageHook(MessageHook hook);
void setModalHook(ModalHook hook);
// Takes every message with its details (empty for most), in place of the message hook.
using DetailedMessageHook = std::function<void(const QString& text, const QString& details)>;
void setDetailedMessageHook(DetailedMessageHook hook);

// Runs a handler body; an error that escapes it is shown with its own message and the
// program goes on. Exceptions never cross the event loop.
template <typename F> void guarded(QWidget* parent, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        showMessage(parent, QString::fromUtf8(e.what()));
    }
}

// Connects a signal to a handler of `receiver` that runs guarded, its errors shown over
// `parent`.
template <typename Sender, typename Signal, typename Receiver>
void connectGuarded(QWidget* parent, const Sender* sender, Signal signal, Receiver* receiver,
                    void (Receiver::*handler)()) {
    QObject::connect(sender, signal, receiver, [parent, receiver, handler] {
        guarded(parent, [receiver, handler] { (receiver->*handler)(); });
    });
}

} // namespace zorvane::ui
