/*
 * DeviceComparisonWindow shows a DeviceComparison as a read-only table with one row per compared
 * complex. The cells come from the list and device places and names, plus the ComparisonWords
 * verdict and differences. The background of each row is tinted by its verdict, and a summary line
 * sits under the table. showComparison sets the captions again in the current language, refills
 * the table, and brings the window to the front.
 */
#include "app/gui/device/device_comparison_window.h"

#include "app/core/device/device_comparison.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zorvane {

namespace {

// Columns comes last, so it is the number of columns (six) and sizes the cell array.
enum Column { ListPlace, ListName, DevicePlace, DeviceName, VerdictColumn, Differences, Columns };

// A discreet tint of the grid's own background, so that the text stays as readable in a light
// theme as in a dark one; none for the same.
QColor tint(ComplexComparison::Verdict verdict, const QColor& base) {
    // Each channel moves 18% from the base colour toward the hue, truncated toward zero. On a
    // white base, amber gives (255, 240, 209): green is 255 + (176 − 255) × 0.18 = 240.78, which
    // becomes 240.
    QColor hue;
    switch (verdict) {
    case ComplexComparison::Verdict::Same:
        // An invalid colour, which showComparison takes as no background.
        return {};
    case ComplexComparison::Verdict::Different:
        hue = QColor(255, 176, 0); // amber
        break;
    case ComplexComparison::Verdict::OnlyInList:
        hue = QColor(0, 112, 255); // blue
        break;
    case ComplexComparison::Verdict::OnlyOnDevice:
        hue = QColor(230, 0, 0); // red
        break;
    }
    constexpr double kShare = 0.18;
    const auto mix = [](int a, int b) { return int(a + (b - a) * kShare); };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()),
                  mix(base.blue(), hue.blue()));
}

QString place(int index) {
    // Places are shown from 1. A negative index, meaning the complex is absent on that side, gives
    // an empty cell.
    return index < 0 ? QString() : QString::number(index + 1);
}

} // namespace

DeviceComparisonWindow::DeviceComparisonWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("deviceComparisonWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(820, 420);
    table = new QTableWidget(0, Columns, this);
    table->setObjectName(QStringLiteral("comparisonTable"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every other column fits its contents, and the differences column takes the remaining width.
    header->setSectionResizeMode(Differences, QHeaderView::Stretch);
    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("comparisonSummary"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it closes the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table, 1);
    layout->addWidget(summaryLabel);
    layout->addWidget(buttons);
    label();
}

void DeviceComparisonWindow::label() {
    setWindowTitle(tr("Compare with device"));
    table->setHorizontalHeaderLabels({tr("№ in the list"), tr("In the list"), tr("№ on the device"),
                                      tr("On the device"), tr("Verdict"), tr("What differs")});
}

void DeviceComparisonWindow::showComparison(const DeviceComparison& comparison) {
    label(); // in the language of the moment
    // Setting the count to zero first removes every item of the previous comparison.
    table->setRowCount(0);
    table->setRowCount(int(comparison.complexes.size()));
    int row = 0;
    for (const ComplexComparison& c : comparison.complexes) {
        const QString cells[Columns] = {place(c.listRow),
                                        c.listName,
                                        place(c.deviceRecord),
                                        c.deviceName,
                                        ComparisonWords::verdict(c.verdict),
                                        ComparisonWords::differences(c)};
        const QColor background = tint(c.verdict, table->palette().color(QPalette::Base));
        for (int col = 0; col < Columns; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col == ListPlace || col == DevicePlace)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Rows judged the same keep the grid's own background.
            if (background.isValid())
                item->setBackground(background);
            table->setItem(row, col, item);
        }
        ++row;
    }
    summaryLabel->setText(ComparisonWords::summary(comparison));
    // Raising and activating bring a window that is already open to the front.
    show();
    raise();
    activateWindow();
}

} // namespace zorvane
