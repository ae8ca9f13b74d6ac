#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zorvane::link {

// The 8-bit code page of the device texts: Windows-1251, the one the device's display shows.
// Both programs convert through these two functions so that they always agree.

// One byte per character; a character the code page lacks becomes '?'.
QByteArray toAnsi(QStringView text);

// One character per byte; every byte has a character.
QString fromAnsi(QByteArrayView bytes);

} // namespace zorvane::link
