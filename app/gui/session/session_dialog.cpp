/*
 * Builds the session view: a scope box listing each complex and then the whole list, a summary
 * line, the chart, and a print button whose menu offers saving as PDF or printing. showSession
 * fills the box with its signals blocked, then shows the chosen scope once itself before running
 * the dialog modally; later changes of index go through showChosen. Printing and saving both call
 * chosenRows, so they write the complexes the box shows. Both date the sheet with clock_, which
 * defaults to the current date and can be replaced with setClock.
 */
#include "app/gui/session/session_dialog.h"

#include "app/core/texts/text_catalogue.h"
#include "app/gui/session/session_chart.h"
#include "app/gui/session/session_sheet.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/messages.h"
#include "link/text_ids.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zorvane {

SessionDialog::SessionDialog(const Catalogue& catalogue, QWidget* parent)
    : QDialog(parent), cat_(catalogue), clock_([] { return QDate::currentDate(); }) {
    setObjectName(QStringLiteral("sessionDialog"));
    setModal(true);
    resize(900, 480);

    scopeBox = new QComboBox(this);
    scopeBox->setObjectName(QStringLiteral("scopeBox"));
    scopeBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    chart = new SessionChart(cat_, this);
    chart->setObjectName(QStringLiteral("sessionChart"));
    printButton = new QPushButton(this);
    printButton->setObjectName(QStringLiteral("printButton"));
    // The menu is a child of the button, so Qt deletes it with the button.
    auto* printMenu = new QMenu(printButton);
    saveAsPdfAction = printMenu->addAction(QString());
    saveAsPdfAction->setObjectName(QStringLiteral("saveAsPdfAction"));
    printAction = printMenu->addAction(QString());
    printAction->setObjectName(QStringLiteral("printAction"));
    printButton->setMenu(printMenu);
    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto* top = new QHBoxLayout;
    top->addWidget(scopeBox);
    top->addSpacing(12);
    top->addWidget(summaryLabel, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(printButton);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chart, 1);
    layout->addLayout(bottom);

    // Turns a member handler into a slot that runs it through ui::guarded. The three connections
    // below that time complexes or write files use it, while Close connects straight to accept.
    const auto guard = [this](void (SessionDialog::*handler)()) {
        return [this, handler] { ui::guarded(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(scopeBox, &QComboBox::currentIndexChanged, this, guard(&SessionDialog::showChosen));
    connect(saveAsPdfAction, &QAction::triggered, this, guard(&SessionDialog::saveAsPdf));
    connect(printAction, &QAction::triggered, this, guard(&SessionDialog::print));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void SessionDialog::relabel() {
    setWindowTitle(sessionText(SessionText::Title));
    printButton->setText(sessionText(SessionText::PrintOrPdf));
    saveAsPdfAction->setText(sessionText(SessionText::SaveAsPdf));
    printAction->setText(sessionText(SessionText::Print));
    closeButton->setText(uiText(cat_, texts::Close));
}

void SessionDialog::showSession(std::vector<ComplexRow> rows, int selected) {
    rows_ = std::move(rows);
    // Texts are set each time the dialog is shown, from the catalogue as it is at that moment.
    relabel();
    {
        // Blocking signals keeps clear, addItem and setCurrentIndex from calling showChosen while
        // the box is half filled; showChosen is called once explicitly below.
        const QSignalBlocker block(scopeBox);
        scopeBox->clear();
        for (size_t i = 0; i < rows_.size(); ++i)
            scopeBox->addItem(QString::number(i + 1) + QStringLiteral(". ") + rows_[i].name);
        // The last entry stands for the whole list, and its index equals rows_.size(). For
        // example, with three rows, indices 0 to 2 are single complexes and index 3 is the whole
        // list.
        scopeBox->addItem(sessionText(SessionText::WholeList));
        scopeBox->setCurrentIndex(selected);
    }
    // A complex that cannot be timed throws here, before the dialog shows.
    showChosen();
    ui::runModal(this);
}

std::vector<ComplexRow> SessionDialog::chosenRows() const {
    // Any index outside the rows yields every row. This covers the whole-list entry and also -1
    // for an empty box.
    const int chosen = scopeBox->currentIndex();
    if (chosen >= 0 && size_t(chosen) < rows_.size())
        return {rows_[size_t(chosen)]};
    return rows_;
}

void SessionDialog::showChosen() {
    // Emptied first, so that a list holding a complex that cannot be timed shows nothing.
    chart->setTimeline({});
    summaryLabel->clear();
    const std::vector<ComplexRow> rows = chosenRows();
    SessionTimeline timeline = SessionTimeline::of(cat_, rows);
    QString summary = sessionText(SessionText::Total).arg(durationText(cat_, timeline.seconds));
    // The divisor is shown only when a single complex is chosen, taken from its one timed complex;
    // the whole list shows only the total.
    if (rows.size() == 1 && !timeline.complexes.empty())
        summary += QStringLiteral("     ") +
                   sessionText(SessionText::Divisor).arg(timeline.complexes[0].divisor);
    summaryLabel->setText(summary);
    chart->setTimeline(std::move(timeline));
}

QString SessionDialog::suggestedFileName() const {
    const std::vector<ComplexRow> rows = chosenRows();
    const QString name = rows.size() == 1 ? rows[0].name : sessionText(SessionText::Title);
    // Names the file after the single complex, or after the title for the whole list, then a space
    // and the clock's date in ISO form, as in "<name> YYYY-MM-DD.pdf".
    return name + QLatin1Char(' ') + clock_().toString(Qt::ISODate) + QStringLiteral(".pdf");
}

void SessionDialog::saveAsPdf() {
    const QString path = ui::askFileName(this, {ui::FileDialogRequest::Save, suggestedFileName(),
                                                QStringLiteral("PDF (*.pdf)"),
                                                QStringLiteral("pdf"), ui::startFolder(lastPdf_)});
    // Nothing is written when no path comes back from the file dialog.
    if (path.isEmpty())
        return;
    // Remembered before writing, so the next save starts in this folder even if this write fails.
    lastPdf_ = path;
    const std::vector<ComplexRow> rows = chosenRows();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(rows.size() == 1 ? rows[0].name : sessionText(SessionText::Title));
    writer.setCreator(QStringLiteral("Zorvane"));
    // A false result comes from the painter failing to begin or end on the writer, and the message
    // names the path.
    if (!writeSessionSheet(writer, cat_, rows, clock_()))
        ui::showMessage(this, sessionText(SessionText::FileNotWritten).arg(path));
}

void SessionDialog::print() {
    print(chosenRows());
}

void SessionDialog::print(const std::vector<ComplexRow>& rows) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // When the dialog itself is not showing, as when print(rows) is called directly, the print
    // dialog hangs off the dialog's parent instead.
    QPrintDialog dialog(&printer, parentWidget() && !isVisible() ? parentWidget() : this);
    // Page ranges are turned off because writeSessionSheet writes every page it produces.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // Cancelling the print dialog prints nothing and shows no message.
    if (ui::runModal(&dialog) != QDialog::Accepted)
        return;
    if (!writeSessionSheet(printer, cat_, rows, clock_()))
        ui::showMessage(this, sessionText(SessionText::PrintFailed));
}

} // namespace zorvane
