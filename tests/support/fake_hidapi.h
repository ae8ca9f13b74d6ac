#pragma once

// A stand-in for the hidapi library: the hid_* functions the gateway calls, over devices whose
// firmware is the emulator's device model. A test links this in place of hidapi, so that the
// gateway's real hidapi backend runs against it: enumeration, opening (also refused), output
// and input reports, unplugging while a read waits. It also notices two calls on one device
// handle at the same time, which hidapi does not allow.

#include "gateway/backends/device_model.h"

#include <QByteArray>

namespace fake_hidapi {

struct Device {
    QByteArray path; // a real file: the gateway locks the node it opens
    quint16 vendorId = 0;
    quint16 productId = 0;
    zorvane::emulator::DeviceModel model;
    zorvane::emulator::Faults faults;
    int openErrno = 0;            // opening fails with this (EACCES: no device rule)
    int writesBeforeFailure = -1; // after this many output reports, writing fails
};

// Forgets every device and every record.
void reset();
// A device plugged in at `path`; the reference stays valid until reset().
Device& plug(const QByteArray& path, quint16 vendorId, quint16 productId);
// Pulls the device out: it is no longer listed, and reads on open handles fail.
void unplug(const QByteArray& path);
// Puts it back, as a new device with an empty memory, under the same path.
Device& replug(const QByteArray& path);
// An input report the device sends without being asked.
void sendUnasked(const QByteArray& path, const QByteArray& report);

// What the gateway did.
QList<QByteArray> outputReports(const QByteArray& path);
int opens(const QByteArray& path);
int openHandles();
bool callsOverlapped();

} // namespace fake_hidapi
