#pragma once

class QWidget;

namespace zorvane::ui {

// The checklist for the first real device (the one that comes with the program, in English), in a
// window of its own over `parent`.
void showFirstDeviceChecklist(QWidget* parent);

// The program's name and version, what it does, its licence, and the Qt it was built with and
// runs on.
void showAbout(QWidget* parent);

} // namespace zorvane::ui
