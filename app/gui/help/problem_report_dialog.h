#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QTreeWidget;

namespace zorvane {

class ProblemReport;
struct ReportSources;

namespace ui {

// What a problem report holds, part by part with its size, and the box that lets the user's
// lists and names in (off at first). Save closes it accepted.
class ProblemReportDialog : public QDialog {
    Q_OBJECT
public:
    ProblemReportDialog(const ProblemReport& report, QWidget* parent);

    bool withUserContent() const;

    QTreeWidget* filesView;
    QCheckBox* userContentBox;
    QLabel* totalLabel;

private:
    void showIncluded();
    const ProblemReport& report_;
};

// Help → "Save a problem report…": gathers the report from `sources`, shows what goes in, asks
// where to save it and writes it there; the user is told where it went, or why it failed.
void saveProblemReport(QWidget* parent, const ReportSources& sources);

} // namespace ui
} // namespace zorvane
