/*
 * Stands in for one HID device whose answers come from the emulator's DeviceModel, its memory
 * loaded from and saved to a workspace file. The controller owns a State that the one checked-out
 * DemoDevice reaches through its owner pointer, so the controller must outlive the device.
 * Memory-changing commands mark the state dirty and restart a single-shot timer that calls save;
 * the destructor saves as well.
 */
#include "gateway/backends/demo_controller.h"

#include "gateway/backends/device_ids.h"
#include "gateway/backends/device_model.h"
#include "link/workspace_files.h"

#include <QFile>
#include <QMetaObject>
#include <QTimer>

namespace zorvane::gateway {

namespace {
const HidDeviceInfo kDemo{QByteArrayLiteral("demo"), kDeviceVendorId, kDeviceProductId};
constexpr int kOutputReportLength = 65;
// Memory is written out this long after the last change, and when the gateway ends.
constexpr int kSaveDelayMs = 300;
} // namespace

struct DemoController::State {
    QString file;
    emulator::DeviceModel model;
    emulator::Faults faults;
    QTimer saveLater;
    bool dirty = false;
    bool checkedOut = false;
};

class DemoDevice : public HidDevice {
public:
    explicit DemoDevice(DemoController* owner) : owner_(owner) {}
    // Clearing the flag lets checkOut hand the demo device out again.
    ~DemoDevice() override { owner_->state_->checkedOut = false; }

    const HidDeviceInfo& info() const override { return kDemo; }
    int outputReportLength() const override { return kOutputReportLength; }
    // Named so that no journal or report takes it for a device.
    QString productString() const override { return QStringLiteral("Zorvane demo device"); }
    QString serialString() const override { return QStringLiteral("DEMO-0001"); }

    bool writeOutputReport(const QByteArray& report) override {
        DemoController::State& state = *owner_->state_;
        const std::optional<QByteArray> answer = state.model.answerHid(report, state.faults);
        // Byte 0 is the report id, so the command is byte 1; a report of one byte or less gives 0
        // and never triggers a save.
        const quint8 command = report.size() > 1 ? quint8(report[1]) : 0;
        if (command == 11 || command == 13) { // clear and write word change the memory
            state.dirty = true;
            // Restarting a running single-shot timer pushes the save back, so a burst of writes is
            // saved once, 300 ms after the last.
            state.saveLater.start();
        }
        // Answered from the event loop, as a device's answer comes.
        if (answer && !answer->isEmpty())
            QMetaObject::invokeMethod(
                this, [this, a = *answer] { Q_EMIT inputReport(quint8(a[0]), a.mid(1)); },
                Qt::QueuedConnection);
        // The demo device is never gone, so every write reports success, answered or not.
        return true;
    }

private:
    DemoController* owner_;
};

DemoController::DemoController(QString workspace, QObject* parent)
    : DeviceController(parent), state_(std::make_unique<State>()) {
    // The name is appended with no separator, so the workspace must end in a slash: "/tmp/ws/"
    // gives "/tmp/ws/demo-device.bin".
    state_->file = memoryFile(workspace);
    QFile file;
    // With no file the model keeps its initial memory; otherwise at most kMemorySize bytes are
    // placed from offset 0.
    if (link::openForReading(file, state_->file))
        state_->model.setMemory(0, file.read(emulator::DeviceModel::kMemorySize));
    state_->saveLater.setSingleShot(true);
    state_->saveLater.setInterval(kSaveDelayMs);
    connect(&state_->saveLater, &QTimer::timeout, this, &DemoController::save);
    // Always plugged in: announced once the event loop runs, as every controller does.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT arrival(kDemo); }, Qt::QueuedConnection);
}

DemoController::~DemoController() {
    // Writes changes the timer has not yet saved; an unchanged memory writes nothing.
    save();
}

QString DemoController::memoryFile(const QString& workspace) {
    return workspace + QStringLiteral("demo-device.bin");
}

QList<HidDeviceInfo> DemoController::devices() const {
    return {kDemo};
}

std::unique_ptr<HidDevice> DemoController::checkOut(const HidDeviceInfo& device,
                                                    CheckOutFailure* why) {
    // Any other device is Gone; the demo device while already out is Busy.
    if (device != kDemo || state_->checkedOut) {
        if (why)
            *why = device != kDemo ? CheckOutFailure::Gone : CheckOutFailure::Busy;
        return nullptr;
    }
    state_->checkedOut = true;
    return std::make_unique<DemoDevice>(this);
}

void DemoController::save() {
    if (!state_->dirty)
        return;
    // On failure dirty stays set, so the next timer or the destructor tries again.
    if (link::replaceFile(state_->file, state_->model.memory()))
        state_->dirty = false;
}

} // namespace zorvane::gateway
