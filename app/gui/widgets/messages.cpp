#include "app/gui/widgets/messages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zorvane::ui {

namespace {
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
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* area = new QPlainTextEdit(&box);
    area->setObjectName(QStringLiteral("messageDetails"));
    area->setReadOnly(true);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setPlainText(details);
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

void setMessageHook(MessageHook hook) {
    messageHook() = std::move(hook);
}
void setModalHook(ModalHook hook) {
    modalHook() = std::move(hook);
}
void setDetailedMessageHook(DetailedMessageHook hook) {
    detailedMessageHook() = std::move(hook);
}

} // namespace zorvane::ui
