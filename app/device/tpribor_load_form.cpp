#include "app/device/tpribor_load_form.h"

#include "app/ui/widgets.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zorvane {

TPriborLoadForm::TPriborLoadForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PriborLoadForm"));
    setFixedSize(428, 130);
    setModal(true);
    Label1 = ui::place<QLabel>(this, "Label1", 24, 16, 300, 17);
    Label2 = ui::place<QLabel>(this, "Label2", 24, 32, 300, 17);
    // The outcome line may be longer than the dialog is wide.
    Label3 = ui::place<QLabel>(this, "Label3", 24, 48, 420, 17);
    Button1 = ui::place<QPushButton>(this, "Button1", 312, 16, 96, 25);
    ProgressBar2 = ui::place<QProgressBar>(this, "ProgressBar2", 24, 88, 385, 20);
    ProgressBar2->setOrientation(Qt::Horizontal);
    ProgressBar2->setValue(0);
}

} // namespace zorvane
