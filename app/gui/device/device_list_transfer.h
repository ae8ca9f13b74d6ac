#pragma once

#include "app/core/device/device_comparison.h"
#include "app/core/device/device_usage.h"
#include "app/core/journal/device_journal.h"

#include <QObject>

class QWidget;

namespace zorvane {

struct Catalogue;
class ComplexListEditor;
class DeviceGauge;
class DeviceReadDialog;
class DeviceWriteDialog;

namespace ui {
class ImageButton;
}

// The controls under the complex list that write it to the device and read it back, and the
// gauge of how much of the device it would fill.
struct DeviceButtons {
    ui::ImageButton* writeDeviceButton;
    ui::ImageButton* readDeviceButton;
    DeviceGauge* deviceGauge;
};

// The device buttons' work: the list's device texts go to the write dialog, and what the read
// dialog brings back replaces the list. A comparison reads the device the same way, through a
// dialog of its own, and sets what it brings back against the list, which it leaves as it is.
class DeviceListTransfer : public QObject {
    Q_OBJECT
public:
    // Messages appear over `window`, the parent.
    DeviceListTransfer(QWidget* window, const DeviceButtons& buttons,
                       DeviceWriteDialog& writeDialog, DeviceReadDialog& readDialog,
                       DeviceReadDialog& compareDialog, const Catalogue& catalogue,
                       ComplexListEditor& listEditor);

    void writeListToDevice();
    void readListFromDevice();
    // Reads the device and compares it with the list (compared), the list untouched. A read
    // that does not take the whole device (no device, Cancel, a failure) compares nothing.
    void compareWithDevice();
    // Shows again how much of the device the list would fill, and tells in the buttons' tips
    // what a click would do with the list (after any change of the list or of the language,
    // which words the programs' labels).
    void refreshGauge();

Q_SIGNALS:
    // The device's list took the place of the user's.
    void listRead();
    // A comparison of the list with the whole device ended: its one outcome.
    void compared(const zorvane::DeviceComparison& comparison);
    // A write, a read or a comparison ran (whatever its outcome), for the journal; the list's
    // file is left to the receiver.
    void operationEnded(const zorvane::JournalEntry& entry);

private:
    // The device texts of the complexes that can go to the device, two per complex (complex
    // text, frequency text), and their names; the others are named in `refused`.
    struct Load {
        QStringList deviceTexts;
        QStringList names;
        QStringList refused;
        qint64 seconds = 0; // the running time of the complexes that go
        QStringList complexTexts() const;
    };
    Load buildLoad() const;
    // How much of the device the list's complexes fill, counted until they are known not to fit.
    DeviceUsage gaugeUsage() const;

    QWidget* window_;
    DeviceButtons buttons_;
    DeviceWriteDialog& writeDialog_;
    DeviceReadDialog& readDialog_;
    DeviceReadDialog& compareDialog_;
    const Catalogue& cat_;
    ComplexListEditor& listEditor_;
};

} // namespace zorvane
