#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zorvane::link {

// What the gateway tells its window about a device operation while it runs: lines it sends on
// the local channel before the reply line, each starting with its word. The UDP link carries
// replies only.
//
//   progress <stage> <done> <total> <complex> <complexes>
//   holds unchanged | holds <whole> <complexes>
//   device <name> <serial>            (each percent-encoded UTF-8, so neither holds a space)
//
// A note starts with a word in small letters and a space; a reply never does (a number or a
// word with capitals), so a window passes over notes it does not know.

// How far an operation is. `done` of `total` are the operation's commands (a load counts its
// writes and its checks), for a progress bar; `complex` of `complexes` is the complex the
// operation is at, for the user to read.
struct TransferProgress {
    enum class Stage { Writing, Checking, Reading };
    Stage stage = Stage::Writing;
    qint64 done = 0;
    qint64 total = 0;
    int complex = 0;
    int complexes = 0;

    friend bool operator==(const TransferProgress&, const TransferProgress&) = default;
};

// What the device holds after a load that was stopped: untouched, or cleared and holding the
// first `whole` of the load's `complexes` complete (a record is only ever there whole).
struct DeviceHolds {
    bool changed = false;
    int whole = 0;
    int complexes = 0;

    friend bool operator==(const DeviceHolds&, const DeviceHolds&) = default;
};

// The device an operation found, as it names itself (a HID device's product and serial
// strings, a serial device's answers).
struct DeviceIdentity {
    QString name;
    QString serial;

    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

QByteArray noteLine(const TransferProgress& progress);
QByteArray noteLine(const DeviceHolds& holds);
// Each text cut to kMaxIdentityLength characters.
QByteArray noteLine(const DeviceIdentity& device);
inline constexpr qsizetype kMaxIdentityLength = 128;

// A line that is a note, not the reply.
bool isNote(QByteArrayView line);
std::optional<TransferProgress> progressNote(QByteArrayView line);
std::optional<DeviceHolds> holdsNote(QByteArrayView line);
std::optional<DeviceIdentity> deviceNote(QByteArrayView line);

} // namespace zorvane::link
