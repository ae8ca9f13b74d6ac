/*
 * Shows the device journal and keeps its table in step with it: the filter text, the two optional
 * date bounds, showing the window and the journal's changed signal all lead to refresh. refresh
 * asks the journal for the entries in the date range, turns each into texts and keeps those
 * matching the filter in shown_, row for row with the table, so the CSV export writes exactly what
 * is shown. relabel rebuilds every caption and the retention choices; chooseRetention applies a
 * newly chosen retention and shows the result.
 */
#include "app/gui/device/device_journal_window.h"

#include "app/core/catalogue/catalogue.h"
#include "app/core/complex/complex_timing.h"
#include "app/gui/widgets/file_dialogs.h"
#include "app/gui/widgets/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zorvane {

namespace {

QDateEdit* dateEdit(QWidget* parent, const char* name, const QDate& date) {
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    // Starts disabled; its check box enables it, so an unchecked bound cannot be edited.
    edit->setEnabled(false);
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

DeviceJournalWindow::DeviceJournalWindow(const Catalogue& catalogue, DeviceJournal& journal,
                                         QWidget* parent)
    : QDialog(parent), cat_(catalogue), journal_(journal) {
    setObjectName(QStringLiteral("deviceJournalWindow"));
    // A window of its own beside the main one, open while the device is used.
    setWindowFlags(Qt::Window);
    resize(900, 480);

    filterLabel_ = new QLabel(this);
    filterEdit = new QLineEdit(this);
    filterEdit->setObjectName(QStringLiteral("journalFilter"));
    filterEdit->setClearButtonEnabled(true);
    filterLabel_->setBuddy(filterEdit);
    const QDate today = QDate::currentDate();
    fromCheck = checkBox(this, "journalFromCheck");
    // The default range is the last month up to today; it applies only once a check box is ticked.
    fromEdit = dateEdit(this, "journalFrom", today.addMonths(-1));
    toCheck = checkBox(this, "journalToCheck");
    toEdit = dateEdit(this, "journalTo", today);

    table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("journalTable"));
    // Check is the last column, so Check + 1 is the column count.
    table->setColumnCount(Check + 1);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);

    retentionLabel_ = new QLabel(this);
    retentionBox = new QComboBox(this);
    retentionBox->setObjectName(QStringLiteral("journalRetention"));
    retentionLabel_->setBuddy(retentionBox);
    exportButton = new QPushButton(this);
    exportButton->setObjectName(QStringLiteral("journalExport"));
    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("journalClose"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(filterLabel_);
    filters->addWidget(filterEdit, 1);
    filters->addWidget(fromCheck);
    filters->addWidget(fromEdit);
    filters->addWidget(toCheck);
    filters->addWidget(toEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(retentionLabel_);
    buttons->addWidget(retentionBox);
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);

    const auto refreshGuarded = [this] { ui::guarded(this, [this] { refresh(); }); };
    connect(filterEdit, &QLineEdit::textChanged, this, refreshGuarded);
    // For each bound, ticking enables the date edit and refreshes; a date change refreshes even
    // while unchecked, and refresh then ignores that date.
    for (auto [check, edit] : {std::pair{fromCheck, fromEdit}, std::pair{toCheck, toEdit}}) {
        connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        connect(check, &QCheckBox::toggled, this, refreshGuarded);
        connect(edit, &QDateEdit::dateChanged, this, refreshGuarded);
    }
    connect(retentionBox, &QComboBox::currentIndexChanged, this,
            [this] { ui::guarded(this, [this] { chooseRetention(); }); });
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { exportCsv(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // A device operation recorded while the window is open shows at once.
    connect(&journal_, &DeviceJournal::changed, this, [this] {
        if (isVisible())
            ui::guarded(this, [this] { refresh(); });
    });
    relabel();
}

// One formatter for both the table and the CSV, so durations read alike in both.
DurationText DeviceJournalWindow::duration() const {
    return [this](qint64 seconds) { return durationText(cat_, seconds); };
}

void DeviceJournalWindow::relabel() {
    setWindowTitle(tr("Device journal"));
    filterLabel_->setText(tr("&Filter:"));
    filterEdit->setPlaceholderText(tr("Text in any column"));
    fromCheck->setText(tr("From"));
    toCheck->setText(tr("to"));
    const JournalTexts titles = journalTitles();
    table->setHorizontalHeaderLabels({titles.date, titles.operation, titles.list, titles.count,
                                      titles.duration, titles.device, titles.replyText,
                                      titles.check});
    table->setAccessibleName(tr("Device operations"));
    retentionLabel_->setText(tr("&Keep entries for:"));
    {
        // Without the blocker, clearing and refilling the box would emit currentIndexChanged and
        // run chooseRetention with a passing value.
        const QSignalBlocker quiet(retentionBox);
        retentionBox->clear();
        for (JournalRetention retention : kRetentions) {
            retentionBox->addItem(retentionText(retention), int(retention));
            // The box is set to the journal's current retention, so opening the window changes
            // nothing.
            if (retention == journal_.retention())
                retentionBox->setCurrentIndex(retentionBox->count() - 1);
        }
    }
    exportButton->setText(tr("&Export CSV…"));
    closeButton->setText(tr("Close"));
    // A hidden window gets its new texts on the next refresh, run by showEvent.
    if (isVisible())
        refresh();
}

void DeviceJournalWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
}

void DeviceJournalWindow::refresh() {
    const QString text = filterEdit->text().trimmed();
    // An unchecked bound goes to the journal as a null QDate.
    std::vector<JournalEntry> entries =
        journal_.entries(fromCheck->isChecked() ? fromEdit->date() : QDate(),
                         toCheck->isChecked() ? toEdit->date() : QDate());
    shown_.clear();
    std::vector<JournalTexts> texts;
    for (JournalEntry& entry : entries) {
        JournalTexts t = journalTexts(entry, duration());
        // The filter matches the texts as shown, so whatever a column displays can be searched.
        if (!journalTextsMatch(t, text))
            continue;
        // shown_ and texts grow together, so row r always shows shown_[r].
        shown_.push_back(std::move(entry));
        texts.push_back(std::move(t));
    }
    // Dropping all rows first removes every item of the previous filter before the new rows are
    // filled.
    table->setRowCount(0);
    table->setRowCount(int(shown_.size()));
    for (int r = 0; r < int(shown_.size()); ++r) {
        const JournalTexts& t = texts[size_t(r)];
        const auto cell = [&](Column column, const QString& shownText, const QString& tip = {}) {
            auto* item = new QTableWidgetItem(shownText);
            item->setToolTip(tip);
            table->setItem(r, column, item);
            return item;
        };
        cell(Date, t.date);
        cell(Operation, t.operation);
        cell(List, t.list);
        // The count column's tooltip carries the complexes' names.
        cell(Complexes, t.count, t.names)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell(TotalTime, t.duration);
        // The serial is added in parentheses only when there is one.
        cell(Device, t.serial.isEmpty() ? t.device : tr("%1 (%2)").arg(t.device, t.serial));
        // Shows the reply's text, or the bare code when it has none; the tooltip always gives the
        // code.
        cell(Outcome, t.replyText.isEmpty() ? t.reply : t.replyText,
             tr("Reply code: %1").arg(t.reply));
        cell(Check, t.check);
    }
    // Told in the window: a journal it cannot read shows nothing.
    table->setToolTip(journal_.problem().isEmpty()
                          ? QString()
                          : tr("The device journal cannot be read: %1").arg(journal_.problem()));
}

void DeviceJournalWindow::chooseRetention() {
    const auto retention = JournalRetention(retentionBox->currentData().toInt());
    // Choosing the same retention again leaves the journal untouched.
    if (retention == journal_.retention())
        return;
    if (!journal_.setRetention(retention))
        ui::showMessage(this, tr("The device journal's older entries could not be removed: %1")
                                  .arg(journal_.problem()));
    // Runs whether or not setRetention succeeded, so the table shows what the journal holds
    // afterwards.
    refresh();
}

void DeviceJournalWindow::exportCsv() {
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Save;
    // The suggested name carries today's date in yyyy-MM-dd form.
    request.suggestedName = QStringLiteral("zorvane-journal-%1.csv")
                                .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    request.filter = tr("CSV files (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    request.folder = ui::startFolder({});
    const QString path = ui::askFileName(this, request);
    // An empty path means the file dialog was left without a name: nothing is written.
    if (path.isEmpty())
        return;
    // Writes shown_, the filtered entries, not the whole journal.
    if (QString error; !saveJournalCsv(path, shown_, duration(), &error))
        ui::showMessage(this, tr("The journal could not be exported to %1: %2")
                                  .arg(QDir::toNativeSeparators(path), error));
}

} // namespace zorvane
