/*
 * Stands in for the hidapi C functions with an in-memory registry of fake devices keyed by path,
 * so that tests can plug, unplug and replug devices and see what the code under test wrote. One
 * global mutex guards all state. Writes record each output report and pass it to the device's
 * model, which may queue an answer. Reads wait on a condition variable until input arrives, the
 * device goes away or the timeout ends. Each handle keeps the generation it was opened at, so
 * handles from before a replug stop working.
 */
#include "support/fake_hidapi.h"

#include <hidapi/hidapi.h>

#include <QList>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

using fake_hidapi::Device;

namespace {

// One path's state; outputs and opens survive a replug, while pending input is cleared.
struct Slot {
    std::unique_ptr<Device> device;
    bool present = true;
    std::deque<QByteArray> input; // reports not read yet
    QList<QByteArray> outputs;
    int opens = 0;
    int generation = 0; // a replugged device is a new one
};

std::mutex mutex;
std::condition_variable changed;
std::map<QByteArray, Slot> registry;
// Handles opened by hid_open_path and not yet closed, counted across all paths.
int handles = 0;
bool overlapped = false;

} // namespace

// The handle: which path and generation it was opened on, and how many calls are running on it
// (changed under the mutex).
struct hid_device_ {
    QByteArray path;
    int generation = 0;
    int inCall = 0;
};

namespace {

// Marks a call on a handle for as long as it runs; a second one meanwhile is an overlap.
struct InCall {
    explicit InCall(hid_device* d) : device(d) {
        const std::lock_guard lock(mutex);
        if (device->inCall++ > 0)
            overlapped = true;
    }
    ~InCall() {
        const std::lock_guard lock(mutex);
        --device->inCall;
    }
    hid_device* device;
};

// The slot of an open handle while it is still the same plugged-in device.
Slot* live(hid_device* device) {
    // Null when the path is unknown, unplugged, or replugged since the open: a handle taken at
    // generation 1 fails once a replug makes it 2.
    const auto it = registry.find(device->path);
    if (it == registry.end() || !it->second.present || it->second.generation != device->generation)
        return nullptr;
    return &it->second;
}

} // namespace

namespace fake_hidapi {

void reset() {
    const std::lock_guard lock(mutex);
    registry.clear();
    overlapped = false;
}

Device& plug(const QByteArray& path, quint16 vendorId, quint16 productId) {
    const std::lock_guard lock(mutex);
    // operator[] creates the slot on first plug, so the first device on a path gets generation 1.
    Slot& slot = registry[path];
    slot.device = std::make_unique<Device>();
    slot.device->path = path;
    slot.device->vendorId = vendorId;
    slot.device->productId = productId;
    slot.present = true;
    slot.input.clear();
    ++slot.generation;
    return *slot.device;
}

void unplug(const QByteArray& path) {
    {
        const std::lock_guard lock(mutex);
        registry[path].present = false;
    }
    // Wakes blocked reads, which then find no live slot and return -1.
    changed.notify_all();
}

Device& replug(const QByteArray& path) {
    // Throws if the path was never plugged; only the IDs carry over to the new Device.
    Device& old = *registry.at(path).device;
    return plug(path, old.vendorId, old.productId);
}

void sendUnasked(const QByteArray& path, const QByteArray& report) {
    {
        const std::lock_guard lock(mutex);
        registry[path].input.push_back(report);
    }
    changed.notify_all();
}

QList<QByteArray> outputReports(const QByteArray& path) {
    const std::lock_guard lock(mutex);
    return registry[path].outputs;
}

int opens(const QByteArray& path) {
    const std::lock_guard lock(mutex);
    return registry[path].opens;
}

int openHandles() {
    const std::lock_guard lock(mutex);
    return handles;
}

bool callsOverlapped() {
    const std::lock_guard lock(mutex);
    return overlapped;
}

} // namespace fake_hidapi

extern "C" {

int HID_API_EXPORT hid_init(void) {
    return 0;
}

int HID_API_EXPORT hid_exit(void) {
    return 0;
}

struct hid_device_info HID_API_EXPORT* hid_enumerate(unsigned short, unsigned short) {
    const std::lock_guard lock(mutex);
    hid_device_info* first = nullptr;
    hid_device_info** next = &first;
    for (const auto& [path, slot] : registry) {
        if (!slot.present)
            continue;
        // Allocated with calloc and strdup so that hid_free_enumeration can release them with
        // free; the list follows the map's path order.
        auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
        info->path = strdup(path.constData());
        info->vendor_id = slot.device->vendorId;
        info->product_id = slot.device->productId;
        *next = info;
        next = &info->next;
    }
    return first;
}

void HID_API_EXPORT hid_free_enumeration(struct hid_device_info* devices) {
    while (devices) {
        hid_device_info* next = devices->next;
        std::free(devices->path);
        std::free(devices);
        devices = next;
    }
}

hid_device HID_API_EXPORT* hid_open_path(const char* path) {
    const std::lock_guard lock(mutex);
    const auto it = registry.find(QByteArray(path));
    if (it == registry.end() || !it->second.present) {
        errno = ENOENT;
        return nullptr;
    }
    // A set openErrno fails every open with that errno, and opens is not counted.
    if (it->second.device->openErrno != 0) {
        errno = it->second.device->openErrno;
        return nullptr;
    }
    ++it->second.opens;
    ++handles;
    return new hid_device{it->first, it->second.generation, 0};
}

void HID_API_EXPORT hid_close(hid_device* device) {
    {
        const std::lock_guard lock(mutex);
        --handles;
    }
    delete device;
}

int HID_API_EXPORT hid_write(hid_device* device, const unsigned char* data, size_t length) {
    // Declared before the lock because its constructor takes the same non-recursive mutex.
    const InCall call(device);
    std::unique_lock lock(mutex);
    Slot* slot = live(device);
    if (!slot)
        return -1;
    Device& d = *slot->device;
    // 0 fails each write and a positive count runs down, so 2 lets two writes through and fails
    // the third; a negative value never fails.
    if (d.writesBeforeFailure == 0)
        return -1;
    if (d.writesBeforeFailure > 0)
        --d.writesBeforeFailure;
    const QByteArray report(reinterpret_cast<const char*>(data), qsizetype(length));
    slot->outputs.append(report);
    const std::optional<QByteArray> answer = d.model.answerHid(report, d.faults);
    // The report is kept in outputs even when its answer is dropped; the drop is looked up by the
    // report's second byte, or 0 for a one-byte report.
    if (answer && !d.faults.takeDrop(quint8(report.size() > 1 ? report[1] : 0)))
        slot->input.push_back(*answer);
    lock.unlock();
    changed.notify_all();
    return int(length);
}

int HID_API_EXPORT hid_read_timeout(hid_device* device, unsigned char* data, size_t length,
                                    int milliseconds) {
    const InCall call(device);
    std::unique_lock lock(mutex);
    const auto ready = [&] { return !live(device) || !live(device)->input.empty(); };
    // A negative timeout waits without limit; unplug and replug also end the wait.
    if (milliseconds < 0)
        changed.wait(lock, ready);
    else
        changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    Slot* slot = live(device);
    if (!slot)
        return -1; // unplugged: the node is gone
    // The timeout ran out with nothing queued.
    if (slot->input.empty())
        return 0;
    const QByteArray report = slot->input.front();
    slot->input.pop_front();
    // A report longer than the buffer is cut short and the rest is lost.
    const size_t n = std::min(length, size_t(report.size()));
    std::memcpy(data, report.constData(), n);
    return int(n);
}

int HID_API_EXPORT hid_get_product_string(hid_device*, wchar_t* string, size_t maxlen) {
    // Fixed strings whatever the handle; wcsncpy adds no terminator when maxlen is too short.
    std::wcsncpy(string, L"Fake device", maxlen);
    return 0;
}

int HID_API_EXPORT hid_get_serial_number_string(hid_device*, wchar_t* string, size_t maxlen) {
    std::wcsncpy(string, L"F-1", maxlen);
    return 0;
}

} // extern "C"
