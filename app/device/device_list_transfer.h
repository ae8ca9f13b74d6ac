#pragma once

#include <QObject>

class QWidget;

namespace zorvane {

struct Catalogue;
class ComplexEditor;
class DeviceReadDialog;
class DeviceWriteDialog;

namespace ui {
class ImageButton;
}

// The buttons under the complex list that write it to the device and read it back.
struct DeviceButtons {
    ui::ImageButton* writeDeviceButton;
    ui::ImageButton* readDeviceButton;
};

// The device buttons' work: the list's device texts go to the write dialog, and what the read
// dialog brings back replaces the list.
class DeviceListTransfer : public QObject {
    Q_OBJECT
public:
    // Messages appear over `window`, the parent.
    DeviceListTransfer(QWidget* window, const DeviceButtons& buttons,
                       DeviceWriteDialog& writeDialog, DeviceReadDialog& readDialog,
                       const Catalogue& catalogue, ComplexEditor& editor);

    void writeListToDevice();
    void readListFromDevice();

private:
    QWidget* window_;
    DeviceWriteDialog& writeDialog_;
    DeviceReadDialog& readDialog_;
    const Catalogue& cat_;
    ComplexEditor& editor_;
};

} // namespace zorvane
