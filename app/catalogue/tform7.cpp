/*
 * Builds the add-frequency dialog as a fixed-size modal window with controls at set positions.
 * relabel fills its texts from the main form in the current language. The first button checks the
 * frequency and the duration and hands an accepted pair on through frequencyAdded; the second
 * closes the dialog.
 */
#include "app/catalogue/tform7.h"

#include "app/catalogue/user_program.h"
#include "app/tmwork.h"
#include "app/ui/messages.h"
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

    connect(Button1, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { Button2Click(); }); });
}

void TForm7::relabel(const TMwork& main) {
    setWindowTitle(main.GetLibItem(QStringLiteral("8891")));
    Label1->setText(main.GetLibItem(QStringLiteral("8892")));
    Label2->setText(main.GetLibItem(QStringLiteral("8893")));
    // The unit box is cleared and refilled with its two entries, and the first is selected, so a
    // language switch leaves the same order.
    ComboBox1->clear();
    ComboBox1->addItem(main.GetLibItem(QStringLiteral("8894")));
    ComboBox1->addItem(main.GetLibItem(QStringLiteral("8895")));
    ComboBox1->setCurrentIndex(0);
    Button1->setText(main.GetLibItem(QStringLiteral("8896")));
    Button2->setText(main.GetLibItem(QStringLiteral("8897")));
}

void TForm7::setTextLookup(std::function<QString(const QString&)> lookup) {
    lookup_ = std::move(lookup);
}

QString TForm7::text(const char* id, const char* english) const {
    const QString key = QLatin1String(id);
    // Without a lookup, the key itself is used. A lookup that returns the key unchanged counts as
    // not found, and the English text is shown instead. For example, if "40002" comes back as
    // "40002", the English sentence appears.
    const QString found = lookup_ ? lookup_(key) : key;
    return found == key ? QString::fromUtf8(english) : found;
}

void TForm7::Button1Click() {
    // An empty field is ignored without any message.
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty())
        return;
    // A refused field keeps what was typed, so the user can mend it.
    if (!isPositiveDecimal(Edit1->text())) {
        ui::showMessage(this, text("40002", "The frequency must be a positive decimal number, "
                                            "for example 727.5."));
        Edit1->setFocus();
        return;
    }
    const std::optional<QString> seconds =
        durationSeconds(Edit2->text(), ComboBox1->currentIndex() == 1);
    if (!seconds) {
        ui::showMessage(this, text("40003", "The duration must be a whole positive number."));
        Edit2->setFocus();
        return;
    }
    Q_EMIT frequencyAdded(Edit1->text(), *seconds);
    // After an accepted pair, the fields and the unit are reset so that the next frequency can be
    // typed at once.
    Edit1->clear();
    Edit2->clear();
    ComboBox1->setCurrentIndex(0);
    Edit1->setFocus();
}

void TForm7::Button2Click() {
    reject();
}

} // namespace zorvane
