/*
 * Shows the files of a problem report and lets the user choose whether the parts marked as user
 * content go in, then asks for a zip path and writes the report there. The tree gets one row per
 * report file in the report's order, and showIncluded matches rows to files by that index, greying
 * user content while the box is off and totalling only the included sizes. The dialog keeps a
 * reference to the report, which saveProblemReport builds first and keeps alive until the write.
 */
#include "app/gui/help/problem_report_dialog.h"

#include "app/core/report/problem_report.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/messages.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zorvane::ui {

ProblemReportDialog::ProblemReportDialog(const ProblemReport& report, QWidget* parent)
    : QDialog(parent), report_(report) {
    setObjectName(QStringLiteral("problemReportDialog"));
    setWindowTitle(tr("Save a problem report"));
    resize(780, 440); // the longest description whole, in each language
    auto* intro = new QLabel(
        tr("The report helps us find what went wrong. It holds these files; attach it to your "
           "message."),
        this);
    intro->setWordWrap(true);

    filesView = new QTreeWidget(this);
    filesView->setObjectName(QStringLiteral("reportFilesView"));
    filesView->setRootIsDecorated(false);
    filesView->setHeaderLabels({tr("Content"), tr("File"), tr("Size")});
    const QLocale locale;
    // Rows are added in the order of report.files(); showIncluded relies on row i being file i.
    for (const ReportFile& part : report.files()) {
        auto* item =
            new QTreeWidgetItem(filesView, {part.description, part.name,
                                            locale.formattedDataSize(part.content.size())});
        // Column 2, the size, is right-aligned.
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    filesView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    filesView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    filesView->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // With the description column stretching, the last column is kept to its content width.
    filesView->header()->setStretchLastSection(false);

    userContentBox = new QCheckBox(tr("Include my lists (complex names and the list file)"), this);
    userContentBox->setObjectName(QStringLiteral("userContentBox"));
    totalLabel = new QLabel(this);
    totalLabel->setObjectName(QStringLiteral("reportTotalLabel"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each toggle recomputes which rows are greyed and the total.
    connect(userContentBox, &QCheckBox::toggled, this, &ProblemReportDialog::showIncluded);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(filesView, 1);
    layout->addWidget(userContentBox);
    layout->addWidget(totalLabel);
    layout->addWidget(buttons);
    // Called once here so that the first view shows user content greyed (the box starts off) with
    // the total that matches.
    showIncluded();
}

bool ProblemReportDialog::withUserContent() const {
    return userContentBox->isChecked();
}

// The user's content is listed greyed out while the box is off, so that the user sees what
// ticking it adds; the total counts what is written.
void ProblemReportDialog::showIncluded() {
    qint64 total = 0;
    const QList<ReportFile>& parts = report_.files();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool included = !parts[i].userContent || withUserContent();
        filesView->topLevelItem(int(i))->setDisabled(!included);
        if (included)
            total += parts[i].content.size();
    }
    // Sizes of the uncompressed contents: included parts of 1000 and 2500 bytes show as one
    // 3500-byte total in the locale's format.
    totalLabel->setText(tr("Before compression: %1").arg(QLocale().formattedDataSize(total)));
}

void saveProblemReport(QWidget* parent, const ReportSources& sources) {
    const ProblemReport report(sources);
    ProblemReportDialog dialog(report, parent);
    // Cancel or a closed dialog writes nothing.
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.suggestedName = ProblemReport::suggestedName(QDate::currentDate());
    request.filter = ProblemReportDialog::tr("zip archives (*.zip)");
    request.defaultSuffix = QStringLiteral("zip");
    request.folder = startFolder({});
    const QString path = askFileName(parent, request);
    // An empty path writes nothing.
    if (path.isEmpty())
        return;
    QString error;
    // The box is read after the dialog has closed; the dialog object still lives here.
    if (report.write(path, dialog.withUserContent(), &error))
        showMessage(parent, ProblemReportDialog::tr("The problem report was saved as %1.")
                                .arg(QDir::toNativeSeparators(path)));
    else
        showMessage(parent, ProblemReportDialog::tr("The problem report could not be saved "
                                                    "as %1: %2")
                                .arg(QDir::toNativeSeparators(path), error));
}

} // namespace zorvane::ui
