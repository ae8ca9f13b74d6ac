#pragma once

// What the tests with a second local account share: that account, and a list of one complex as
// the window writes it for the device and as the gateway writes it back (block marks and field
// ends as U+0012, the name UTF-8).
#include <QByteArray>

#include <sys/types.h>

namespace two_users {

constexpr uid_t kOtherUser = 4242;

inline QByteArray exchangeFile(const QByteArray& name) {
    return "\xEF\xBB\xBF\x11" + name +
           "\x12"
           "1\x12"
           "1\x12\x11L\x12"
           "10001;0\x12T20/60;\x12\r\n" +
           "\x11" + name + "\x12T20/60\x12\r\n";
}

inline QByteArray readBack(const QByteArray& name) {
    return "\x11" + name +
           "\x12"
           "1\x12"
           "1\x12\x11L\x12"
           "10001;0\x12T20/60;\x12\r\n";
}

} // namespace two_users
