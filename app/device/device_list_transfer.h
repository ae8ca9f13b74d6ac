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

// The write and read buttons under the complex list: the list's device texts go to the write
// dialog, and what the read dialog brings back replaces the list.
class DeviceListTransfer : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window; // where messages appear
        ui::ImageButton* writeDeviceButton;
        ui::ImageButton* readDeviceButton;
        DeviceWriteDialog* writeDialog;
        DeviceReadDialog* readDialog;
    };
    DeviceListTransfer(const Parts& parts, const Catalogue& catalogue, ComplexEditor& editor,
                       QObject* parent = nullptr);

    void writeListToDevice();
    void readListFromDevice();

private:
    Parts parts_;
    const Catalogue& cat_;
    ComplexEditor& editor_;
};

} // namespace zorvane
