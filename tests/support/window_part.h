#pragma once

// The parts of a window that have no control of their own (a controller, a dialog), found as a
// test finds a control: by their objectName.

#include <QObject>

namespace test_support {

// A missing part ends the test run: no check could go on without it.
template <typename T> T& part(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("the window has no %s", name);
    return *found;
}

} // namespace test_support
