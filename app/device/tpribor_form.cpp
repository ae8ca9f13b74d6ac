#include "app/device/tpribor_form.h"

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
    const auto label = [this](const char* name, int left, int top, int width, int height) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(left, top, width, height);
        return l;
    };
    Label1 = label("Label1", 24, 24, 297, 17);
    Label2 = label("Label2", 24, 40, 297, 17);
    Label3 = label("Label3", 24, 56, 361, 33);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(320, 24, 80, 22);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(24, 88, 377, 89);
    Memo2->setReadOnly(true);
    Memo2->hide();
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setGeometry(24, 184, 377, 20);
    ProgressBar2->setOrientation(Qt::Horizontal);
    ProgressBar2->setValue(0);
}

} // namespace zorvane
