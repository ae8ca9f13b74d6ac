#include "app/catalogue/tform7.h"

#include "app/tmwork.h"
#include "app/ui/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zorvane {

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form7"));
    setFixedSize(281, 145);
    setModal(true);
    Label1 = ui::place<QLabel>(this, "Label1", 16, 12, 249, 17);
    Edit1 = ui::place<QLineEdit>(this, "Edit1", 16, 30, 249, 22);
    Label2 = ui::place<QLabel>(this, "Label2", 16, 60, 249, 17);
    Edit2 = ui::place<QLineEdit>(this, "Edit2", 16, 78, 160, 22);
    ComboBox1 = ui::place<QComboBox>(this, "ComboBox1", 184, 78, 81, 22);
    Button1 = ui::place<QPushButton>(this, "Button1", 16, 112, 120, 24);
    Button2 = ui::place<QPushButton>(this, "Button2", 145, 112, 120, 24);
}

void TForm7::relabel(const TMwork& main) {
    setWindowTitle(main.GetLibItem(QStringLiteral("8891")));
    Label1->setText(main.GetLibItem(QStringLiteral("8892")));
    Label2->setText(main.GetLibItem(QStringLiteral("8893")));
    ComboBox1->clear();
    ComboBox1->addItem(main.GetLibItem(QStringLiteral("8894")));
    ComboBox1->addItem(main.GetLibItem(QStringLiteral("8895")));
    ComboBox1->setCurrentIndex(0);
    Button1->setText(main.GetLibItem(QStringLiteral("8896")));
    Button2->setText(main.GetLibItem(QStringLiteral("8897")));
}

} // namespace zorvane
