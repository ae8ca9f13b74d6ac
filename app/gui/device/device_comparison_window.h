#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

namespace zorvane {

struct DeviceComparison;

// Shows a comparison of the list with the device: a row per complex (the places and names on
// both sides, the verdict, what differs), tinted by verdict, and the counts below. It stays
// open beside the window; a later comparison replaces what it shows.
class DeviceComparisonWindow : public QDialog {
    Q_OBJECT
public:
    explicit DeviceComparisonWindow(QWidget* parent);

    void showComparison(const DeviceComparison& comparison);

    QTableWidget* table;
    QLabel* summaryLabel;

private:
    void label();
};

} // namespace zorvane
