/*
 * Shows messages and runs modal dialogs, unless a hook has been set through setMessageHook or
 * setModalHook, in which case the hook answers instead.
 */
#include "app/ui/messages.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace zorvane::ui {

namespace {
MessageHook& messageHook() {
    // A function-local static is made on its first use, so a hook can be set or read from any
    // point without depending on initialisation order.
    static MessageHook hook;
    return hook;
}
ModalHook& modalHook() {
    static ModalHook hook;
    return hook;
}
} // namespace

void showMessage(QWidget* parent, const QString& text) {
    if (messageHook()) {
        messageHook()(text);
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

void setMessageHook(MessageHook hook) {
    messageHook() = std::move(hook);
}
void setModalHook(ModalHook hook) {
    modalHook() = std::move(hook);
}

} // namespace zorvane::ui
