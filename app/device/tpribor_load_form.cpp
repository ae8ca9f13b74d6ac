#include "app/device/tpribor_load_form.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zorvane {

TPriborLoadForm::TPriborLoadForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PriborLoadForm"));
    setFixedSize(428, 130);
    setModal(true);
    const auto label = [this](const char* name, int left, int top, int width, int height) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(left, top, width, height);
        return l;
    };
    Label1 = label("Label1", 24, 16, 300, 17);
    Label2 = label("Label2", 24, 32, 300, 17);
    // The outcome line may be longer than the dialog is wide.
    Label3 = label("Label3", 24, 48, 420, 17);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(312, 16, 96, 25);
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setGeometry(24, 88, 385, 20);
    ProgressBar2->setOrientation(Qt::Horizontal);
    ProgressBar2->setValue(0);
}

} // namespace zorvane
