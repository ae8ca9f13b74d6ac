/*
 * Builds the new-version dialog at fixed places, puts the main window's texts on it each time it
 * is shown, and opens the download page when the user chooses Download.
 */
#include "app/sync/tupdate_form.h"

#include "app/tmwork.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

namespace zorvane {

TUpdateForm::TUpdateForm(QWidget* parent, const TMwork* main) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("UpdateForm"));
    setFixedSize(288, 94);
    Label1 = new QLabel(QStringLiteral("We have new application version"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 24);
    Label1->adjustSize();
    Button1 = new QPushButton(QStringLiteral("Download"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 64, 80, 22);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(200, 64, 80, 22);
    connect(Button1, &QPushButton::clicked, this, &TUpdateForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TUpdateForm::Button2Click);
}

void TUpdateForm::showEvent(QShowEvent* event) {
    // The texts are set before the base class shows the dialog, so the first paint is already
    // relabelled.
    FormShow();
    QDialog::showEvent(event);
}

// The texts are looked up by identifier through the main window. Example: a label 300 px wide
// exceeds 288 − 16 = 272, so the dialog becomes 316 px wide and Cancel moves to 228, keeping it 88
// px from the right edge.
void TUpdateForm::FormShow() {
    if (!main_)
        return;
    setWindowTitle(main_->GetLibItem(QStringLiteral("8925")));
    Label1->setText(main_->GetLibItem(QStringLiteral("8926")));
    Label1->adjustSize();
    // A longer text than the designed one gets the room it needs.
    if (Label1->width() > width() - 16)
        setFixedWidth(Label1->width() + 16);
    Button1->setText(main_->GetLibItem(QStringLiteral("8927")));
    Button2->setText(main_->GetLibItem(QStringLiteral("8928")));
    Button2->move(width() - 88, 64);
    // The dialog is centred on the main window only when it has no parent.
    if (parentWidget() == nullptr && main_)
        move(main_->geometry().center() - rect().center());
}

void TUpdateForm::Button1Click() {
    // A desktop without a browser is not reported: the program closes all the same.
    QDesktopServices::openUrl(downloadUrl_);
    // The signal is emitted before accept() closes the dialog.
    Q_EMIT downloadChosen();
    accept();
}

void TUpdateForm::Button2Click() {
    // Closing by Cancel emits no signal.
    reject();
}

} // namespace zorvane
