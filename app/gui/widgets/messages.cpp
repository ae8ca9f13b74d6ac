/*
 * Routes message boxes, modal dialogs and long work through test hooks that, when set, answer in
 * place of the real widgets. showMessage tries the detailed hook first, then the plain hook, then
 * a dialog with details or a plain message box. runWithProgress starts the work on an async
 * thread. It shows a progress dialog only if the work is still running after 300 ms, then polls
 * every 50 ms. On cancel it sets the cancel flag and waits for the work to end before returning
 * false.
 */
#include "app/gui/widgets/messages.h"

#include "app/core/work_progress.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>

namespace zorvane::ui {

namespace {
// Function-local statics, made on first use and shared by the setters and the callers.
MessageHook& messageHook() {
    static MessageHook hook;
    return hook;
}
ModalHook& modalHook() {
    static ModalHook hook;
    return hook;
}
DetailedMessageHook& detailedMessageHook() {
    static DetailedMessageHook hook;
    return hook;
}

// A message box of bounded size whatever the details hold: the plain-text view lays out only
// what is on screen, so even a list of a few hundred thousand lines opens at once.
void showWithDetails(QWidget* parent, const QString& text, const QString& details) {
    QDialog box(parent);
    box.setWindowTitle(QApplication::applicationName());
    box.setObjectName(QStringLiteral("detailedMessage"));
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(text, &box);
    label->setObjectName(QStringLiteral("messageText"));
    label->setWordWrap(true);
    // Plain text, so markup in the message is shown as written.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* area = new QPlainTextEdit(&box);
    area->setObjectName(QStringLiteral("messageDetails"));
    area->setReadOnly(true);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setPlainText(details);
    // The fixed height of 180 and the fixed width of 560 keep the box the same size however long
    // the details are.
    area->setFixedHeight(180);
    layout->addWidget(area);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.setFixedWidth(560);
    box.exec();
}
} // namespace

void showMessage(QWidget* parent, const QString& text, const QString& details) {
    // The detailed hook wins. The plain hook receives only the text, so any details are dropped.
    if (detailedMessageHook()) {
        detailedMessageHook()(text, details);
        return;
    }
    if (messageHook()) {
        messageHook()(text);
        return;
    }
    if (!details.isEmpty()) {
        showWithDetails(parent, text, details);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

int runModal(QDialog* dialog) {
    if (modalHook())
        return modalHook()(dialog);
    return dialog->exec();
}

bool runWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(WorkProgress& progress)>& work) {
    WorkProgress progress;
    std::future<void> done;
    try {
        // The work gets `progress` by reference; every path below waits for the work before this
        // frame ends. std::async throws system_error when it cannot start a thread.
        done = std::async(std::launch::async, [&] { work(progress); });
    } catch (const std::system_error&) {
        work(progress); // no thread to be had: the window waits without a dialog
        return true;
    }
    // Most work ends at once: no dialog flashes up for it.
    if (done.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready) {
        // The bar counts from 0 to kDone, matching the range of progress.permille.
        QProgressDialog dialog(label, QProgressDialog::tr("Cancel"), 0, WorkProgress::kDone,
                               parent);
        dialog.setObjectName(QStringLiteral("workProgress"));
        dialog.setWindowTitle(QApplication::applicationName());
        // No auto-close or auto-reset, and the value is capped at kDone - 1 while the work runs,
        // so only the poll's done() call ends the dialog.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setMinimumDuration(0);
        dialog.setValue(progress.permille.load());
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            // Finished work closes the dialog as Accepted; while the user has not cancelled, the
            // bar follows the work's progress.
            if (done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                dialog.done(QDialog::Accepted);
            else if (!dialog.wasCanceled())
                dialog.setValue(std::min(progress.permille.load(), WorkProgress::kDone - 1));
        });
        poll.start(50);
        // Anything but an accepted dialog that was not cancelled counts as cancelled.
        const bool finished = runModal(&dialog) == QDialog::Accepted && !dialog.wasCanceled();
        poll.stop();
        if (!finished) {
            // The work is asked to stop and then awaited, because it still writes to `progress`,
            // which lives in this frame.
            progress.cancelled = true;
            done.wait();
            try {
                // get() consumes whatever the stopped work threw.
                done.get();
            } catch (...) {
                // The user stopped it: what it would have said no longer matters.
            }
            return false;
        }
    }
    // Rethrows any error the work threw, including work that ended within the first 300 ms.
    done.get();
    return true;
}

void setMessageHook(MessageHook hook) {
    // An empty function clears the hook, because callers test each hook as a boolean.
    messageHook() = std::move(hook);
}
void setModalHook(ModalHook hook) {
    modalHook() = std::move(hook);
}
void setDetailedMessageHook(DetailedMessageHook hook) {
    detailedMessageHook() = std::move(hook);
}

} // namespace zorvane::ui
