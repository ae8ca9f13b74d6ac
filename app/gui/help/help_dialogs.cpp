/*
 * Two modal help windows built on the stack over a parent: a checklist rendered from a bundled
 * Markdown resource, and an About box with the program's version and the Qt versions it was built
 * with and runs on.
 */
#include "app/gui/help/help_dialogs.h"

#include "app/gui/widgets/messages.h"
#include "zorvane_version.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zorvane::ui {

void showFirstDeviceChecklist(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("firstDeviceDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("HelpDialogs", "First device checklist"));
    dialog.resize(720, 600);
    // The browser, the buttons and the layout are children of the dialog and go with it when the
    // function returns.
    auto* text = new QTextBrowser(&dialog);
    text->setObjectName(QStringLiteral("checklistText"));
    text->setOpenExternalLinks(true);
    QFile file(QStringLiteral(":/help/first-device.md"));
    // A resource that cannot be opened leaves the browser empty; no message is shown.
    if (file.open(QIODevice::ReadOnly))
        text->setMarkdown(QString::fromUtf8(file.readAll()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button emits rejected, so it ends the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    runModal(&dialog);
}

void showAbout(QWidget* parent) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setWindowTitle(QCoreApplication::translate("HelpDialogs", "About Zorvane"));
    box.setIconPixmap(QIcon(QStringLiteral(":/icons/zorvane")).pixmap(64, 64));
    box.setTextFormat(Qt::RichText);
    // The name and the version, the same in every language.
    const QString heading =
        QStringLiteral("<h3>Zorvane %1</h3>").arg(QLatin1String(ZORVANE_VERSION));
    box.setText(heading);
    // Only this text is translated; QT_VERSION_STR is fixed at build time, while qVersion() is the
    // library loaded at run time.
    box.setInformativeText(
        QCoreApplication::translate(
            "HelpDialogs",
            "<p>Compose frequency programs into complexes, keep lists of them and load them into "
            "a therapy device.</p><p>© 2026 Zorvane. Proprietary licence: use and distribution "
            "are governed by the licence agreement under which Zorvane was obtained.</p><p>Built "
            "with Qt %1, running on Qt %2.</p>")
            .arg(QLatin1String(QT_VERSION_STR), QLatin1String(qVersion())));
    box.setStandardButtons(QMessageBox::Close);
    runModal(&box);
}

} // namespace zorvane::ui
