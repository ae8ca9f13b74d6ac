/*
 * Supplies the base blocking wait, which is just waitForAnswer, and the factory that picks the
 * controller: the demo one when asked for, otherwise the emulator named by
 * ZORVANE_DEVICE_EMULATOR, otherwise real devices through hidapi.
 */
#include "gateway/device_controller.h"

#include "gateway/demo_controller.h"
#include "gateway/device_wait.h"
#include "gateway/emulator_controller.h"
#include "gateway/hidapi_controller.h"

namespace zorvane::gateway {

bool DeviceController::waitForInput(const std::function<bool()>& answered, int ms) {
    return waitForAnswer(answered, ms);
}

std::unique_ptr<DeviceController> createDeviceController(const QString& workspace, bool demo) {
    if (demo)
        return std::make_unique<DemoController>(workspace);
    // The value is the emulator's socket path; an unset or empty variable falls through to hidapi.
    const QString emulator = qEnvironmentVariable("ZORVANE_DEVICE_EMULATOR");
    if (!emulator.isEmpty())
        return std::make_unique<EmulatorController>(emulator);
    return std::make_unique<HidapiController>();
}

} // namespace zorvane::gateway
