#pragma once

#include <QWidget>

namespace zorvane::ui {

// Creates a control on a form at its designed place, named as the code names it.
template <typename W>
W* place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(left, top, width, height);
    return w;
}

} // namespace zorvane::ui
