#pragma once

#include "app/gui/device/device_dialog.h"

#include <QStringList>

namespace zorvane {

// The device read dialog: has the gateway read the device into the exchange file (showing how
// far it is) and loads the complex texts from it. The sequence runs as soon as the dialog is
// shown; once the dialog is closed, the complex list is rebuilt from deviceTexts, or, for a
// comparison, they are set against it. Cancel leaves deviceTexts empty, and with it the list as
// it was.
class DeviceReadDialog : public DeviceDialog {
    Q_OBJECT
public:
    DeviceReadDialog(const Catalogue& catalogue, GatewayClient& gateway, QWidget* parent);

    // The complex texts read, one per line, field ends as U+0012.
    QStringList deviceTexts;
    // The last run read the whole device: deviceTexts is all it holds, none for an empty one.
    bool readWhole = false;

protected:
    void runSequence() override;
    QString progressText(const link::TransferProgress& progress) const override;

private:
    void stopKeepingList();
};

} // namespace zorvane
