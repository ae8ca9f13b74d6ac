/*
 * Picks the device back-end for the gateway, trying demo, then the environment-named emulator,
 * then hidapi, and supplies the default input wait.
 */
#include "gateway/backends/device_controller.h"

#include "gateway/backends/demo_controller.h"
#include "gateway/backends/emulator_controller.h"
#include "gateway/backends/hidapi_controller.h"
#include "link/event_wait.h"

#include <algorithm>

namespace zorvane::gateway {

bool DeviceController::waitForInput(const std::function<bool()>& answered, int ms) {
    // A negative wait is clamped to zero rather than passed on.
    return link::waitUntil(answered, {.timeoutMs = std::max(ms, 0)});
}

std::unique_ptr<DeviceController> createDeviceController(const QString& workspace, bool demo) {
    if (demo)
        return std::make_unique<DemoController>(workspace);
    const QString emulator = qEnvironmentVariable("ZORVANE_DEVICE_EMULATOR");
    if (!emulator.isEmpty())
        return std::make_unique<EmulatorController>(emulator);
    return std::make_unique<HidapiController>();
}

} // namespace zorvane::gateway
