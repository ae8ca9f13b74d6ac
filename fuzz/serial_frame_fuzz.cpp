// Bytes arriving on the serial port in pieces of any size: the receive buffer stays within its
// bounds and only ever hands out frames that check.
#include "gateway/transfer/serial_frame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvane::gateway;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FrameReceiver receiver;
    size_t at = 0;
    while (at < size) {
        // Each piece: one byte giving its length, then that many bytes of line data.
        const size_t piece = std::min<size_t>(data[at] % 64, size - at - 1);
        ++at;
        if (receiver.wantsMore())
            receiver.append(
                QByteArrayView(reinterpret_cast<const char*>(data + at),
                               static_cast<qsizetype>(piece))
                    .first(std::min<qsizetype>(qsizetype(piece), FrameReceiver::kReadChunk)));
        at += piece;
        if (receiver.size() > FrameReceiver::kCapacity)
            std::abort();
        if (const std::optional<SerialAnswer> answer = receiver.take()) {
            if (answer->command > 32 || answer->payload.size() > 30 || receiver.size() != 0)
                std::abort();
            if (crc16Modbus(kCrcStart, serialFrame(answer->command, answer->payload)) != 0)
                std::abort();
        }
    }
    return 0;
}
