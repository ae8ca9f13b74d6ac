/*
 * Walks a HID report descriptor item by item, keeping the global report size, count and id (saved
 * and restored by push and pop on a stack), and adds each Output item's bits to its report id. The
 * longest report, rounded up to whole bytes, plus one byte for the id is the result.
 */
#include "gateway/transfer/report_descriptor.h"

#include <QList>
#include <QMap>

namespace zorvane::gateway {

std::optional<int> outputReportLength(QByteArrayView descriptor) {
    struct Globals {
        quint32 reportSize = 0;
        quint32 reportCount = 0;
        quint32 reportId = 0;
    };
    Globals globals;
    QList<Globals> stack;
    QMap<quint32, quint64> outputBits; // per report id

    qsizetype i = 0;
    while (i < descriptor.size()) {
        const auto prefix = static_cast<unsigned char>(descriptor[i]);
        // Skips the prefix, the data size byte, the long item's tag byte and its data.
        if (prefix == 0xFE) { // long item: its data size follows
            if (i + 1 >= descriptor.size())
                return std::nullopt;
            i += 3 + static_cast<unsigned char>(descriptor[i + 1]);
            continue;
        }
        // The size code 3 means four data bytes, not three.
        const int size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // An item cut off by the end of the descriptor makes the whole descriptor unreadable.
        if (i + 1 + size > descriptor.size())
            return std::nullopt;
        quint32 value = 0;
        for (int b = 0; b < size; ++b)
            value |= quint32(static_cast<unsigned char>(descriptor[i + 1 + b])) << (8 * b);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == 0 && tag == 0x9) { // Output
            // Reports before any Report ID item count under id 0; a size of 8 and a count of 64
            // add 512 bits.
            outputBits[globals.reportId] += quint64(globals.reportSize) * globals.reportCount;
        } else if (type == 1) {
            switch (tag) {
            case 0x7:
                globals.reportSize = value;
                break;
            case 0x8:
                globals.reportId = value;
                break;
            case 0x9:
                globals.reportCount = value;
                break;
            case 0xA:
                stack.append(globals);
                break;
            case 0xB:
                // A pop without a matching push makes the descriptor unreadable.
                if (stack.isEmpty())
                    return std::nullopt;
                globals = stack.takeLast();
                break;
            default:
                break;
            }
        }
        i += 1 + size;
    }
    quint64 longest = 0;
    for (const quint64 bits : outputBits)
        longest = std::max(longest, (bits + 7) / 8);
    if (longest == 0 || longest > 0xFFFF)
        return std::nullopt;
    return static_cast<int>(longest) + 1;
}

} // namespace zorvane::gateway
