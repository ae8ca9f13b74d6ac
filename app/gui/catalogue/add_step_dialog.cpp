/*
 * Collects a frequency and a duration, one pair at a time. relabel fills the texts from the
 * catalogue and resets the unit box. addStep checks both fields with typedPositiveDecimal and
 * durationSeconds, emits frequencyAdded, then clears the fields so the next pair can be typed. The
 * dialog stays open between additions; Close rejects it.
 */
#include "app/gui/catalogue/add_step_dialog.h"

#include "app/core/catalogue/user_program.h"
#include "app/core/texts/locale_numbers.h"
#include "app/core/texts/text_catalogue.h"
#include "app/gui/widgets/messages.h"
#include "app/gui/widgets/widgets.h"
#include "link/text_ids.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zorvane {

// Only a reference to the catalogue is kept, so the catalogue must outlive the dialog.
AddStepDialog::AddStepDialog(const Catalogue& catalogue, QWidget* parent)
    : QDialog(parent), cat_(catalogue) {
    setObjectName(QStringLiteral("addStepDialog"));
    setFixedSize(281, 145);
    setModal(true);
    frequencyLabel = ui::place<QLabel>(this, "frequencyLabel", 16, 12, 249, 17);
    frequencyEdit = ui::place<QLineEdit>(this, "frequencyEdit", 16, 30, 249, 22);
    durationLabel = ui::place<QLabel>(this, "durationLabel", 16, 60, 249, 17);
    durationEdit = ui::place<QLineEdit>(this, "durationEdit", 16, 78, 160, 22);
    unitBox = ui::place<QComboBox>(this, "unitBox", 184, 78, 81, 22);
    addButton = ui::place<QPushButton>(this, "addButton", 16, 112, 120, 24);
    closeButton = ui::place<QPushButton>(this, "closeButton", 145, 112, 120, 24);

    // addStep runs through ui::guarded, so an exception raised while checking or emitting goes to
    // that handler.
    connect(addButton, &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { addStep(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The unit order is a rule: index 0 is seconds and index 1 is minutes, which is the index addStep
// tests. Relabelling also resets the choice to seconds.
void AddStepDialog::relabel() {
    setWindowTitle(uiText(cat_, texts::AddStepTitle));
    frequencyLabel->setText(uiText(cat_, texts::FrequencyHz));
    durationLabel->setText(uiText(cat_, texts::StepDuration));
    unitBox->clear();
    unitBox->addItem(uiText(cat_, texts::Seconds));
    unitBox->addItem(uiText(cat_, texts::Minutes));
    unitBox->setCurrentIndex(0);
    addButton->setText(uiText(cat_, texts::Add));
    closeButton->setText(uiText(cat_, texts::Close));
}

void AddStepDialog::addStep() {
    // Leaving a field empty is ignored without any message.
    if (frequencyEdit->text().isEmpty() || durationEdit->text().isEmpty())
        return;
    // A refused field keeps what was typed, so the user can mend it.
    const std::optional<QString> frequency = typedPositiveDecimal(frequencyEdit->text());
    if (!frequency) {
        ui::showMessage(this, tr("The frequency must be a positive decimal number, "
                                 "for example 727.5."));
        frequencyEdit->setFocus();
        return;
    }
    // Passes true when minutes are chosen. The result is the duration in seconds, as text, or
    // nothing when the input is refused.
    const std::optional<QString> seconds =
        durationSeconds(durationEdit->text(), unitBox->currentIndex() == 1);
    if (!seconds) {
        ui::showMessage(this, tr("The duration must be a whole positive number."));
        durationEdit->setFocus();
        return;
    }
    // Receivers get the stored forms. The fields are then cleared, and the unit goes back to
    // seconds for the next entry.
    Q_EMIT frequencyAdded(*frequency, *seconds);
    frequencyEdit->clear();
    durationEdit->clear();
    unitBox->setCurrentIndex(0);
    frequencyEdit->setFocus();
}

} // namespace zorvane
