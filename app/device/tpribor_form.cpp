#include "app/device/tpribor_form.h"

#include "app/ui/widgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zorvane {

TPriborForm::TPriborForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PriborForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(427, 225);
    setModal(true);
    Label1 = ui::place<QLabel>(this, "Label1", 24, 24, 297, 17);
    Label2 = ui::place<QLabel>(this, "Label2", 24, 40, 297, 17);
    Label3 = ui::place<QLabel>(this, "Label3", 24, 56, 361, 33);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Button1 = ui::place<QPushButton>(this, "Button1", 320, 24, 80, 22);
    Memo2 = ui::place<QPlainTextEdit>(this, "Memo2", 24, 88, 377, 89);
    Memo2->setReadOnly(true);
    Memo2->hide();
    ProgressBar2 = ui::place<QProgressBar>(this, "ProgressBar2", 24, 184, 377, 20);
    ProgressBar2->setOrientation(Qt::Horizontal);
    ProgressBar2->setValue(0);
}

} // namespace zorvane
