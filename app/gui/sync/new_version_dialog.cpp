#include "app/gui/sync/new_version_dialog.h"

#include "app/core/texts/text_catalogue.h"
#include "link/text_ids.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

namespace zorvane {

NewVersionDialog::NewVersionDialog(const Catalogue& catalogue, QWidget* anchor, QWidget* parent)
    : QDialog(parent), cat_(catalogue), anchor_(anchor) {
    setObjectName(QStringLiteral("newVersionDialog"));
    setFixedSize(288, 94);
    // The texts come from the catalogue, in the window's language, when the dialog shows.
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->move(8, 24);
    messageLabel->adjustSize();
    downloadButton = new QPushButton(this);
    downloadButton->setObjectName(QStringLiteral("downloadButton"));
    downloadButton->setGeometry(8, 64, 80, 22);
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(200, 64, 80, 22);
    connect(downloadButton, &QPushButton::clicked, this, &NewVersionDialog::download);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void NewVersionDialog::showEvent(QShowEvent* event) {
    relabel();
    QDialog::showEvent(event);
}

void NewVersionDialog::relabel() {
    setWindowTitle(uiText(cat_, texts::UpdateTitle));
    messageLabel->setText(uiText(cat_, texts::NewVersionAvailable));
    messageLabel->adjustSize();
    // A longer text than the designed one gets the room it needs.
    if (messageLabel->width() > width() - 16)
        setFixedWidth(messageLabel->width() + 16);
    downloadButton->setText(uiText(cat_, texts::Download));
    cancelButton->setText(uiText(cat_, texts::NewVersionCancel));
    cancelButton->move(width() - 88, 64);
    if (parentWidget() == nullptr && anchor_)
        move(anchor_->geometry().center() - rect().center());
}

void NewVersionDialog::download() {
    // A desktop without a browser is not reported: the program closes all the same.
    QDesktopServices::openUrl(downloadUrl_);
    Q_EMIT downloadChosen();
    accept();
}

} // namespace zorvane
