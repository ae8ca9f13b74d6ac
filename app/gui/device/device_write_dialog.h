#pragma once

#include "app/gui/device/device_dialog.h"

#include <QStringList>

class QPlainTextEdit;

namespace zorvane {

// The device write dialog: prepares the device texts, has the gateway load the device (showing
// how far it is), checks the exchange file and lists the written complexes. The whole sequence
// runs as soon as the dialog is shown; the button and the close box cancel it, and then the
// dialog says what the device holds.
class DeviceWriteDialog : public DeviceDialog {
    Q_OBJECT
public:
    DeviceWriteDialog(const Catalogue& catalogue, GatewayClient& gateway, QWidget* parent);

    QPlainTextEdit* writtenList;

    // The device texts, two per complex (complex text, then frequency text), and the names.
    QStringList deviceTexts;
    QStringList complexNames;

protected:
    void showOpening() override;
    void runSequence() override;
    QString progressText(const link::TransferProgress& progress) const override;

private:
    QString wholeListWritten() const;
};

} // namespace zorvane
