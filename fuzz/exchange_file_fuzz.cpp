// Any exchange file: its lines hold no line ends and no NUL, and every line becomes a record
// whose header states its length and whose size is even.
#include "link/device_records.h"
#include "link/exchange_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype total = 0;
    for (const QByteArray& line : link::splitExchangeLines(file)) {
        if (line.contains('\r') || line.contains('\n') || line.contains('\0'))
            std::abort();
        total += line.size();
        const QByteArray record = link::encodeRecord(line);
        const auto length =
            static_cast<unsigned char>(record[1]) | (static_cast<unsigned char>(record[2]) << 8);
        const qsizetype pad = record.size() - 4 - length;
        if (record.size() % 2 != 0 || (pad != 0 && pad != 1) || record.mid(4, length).contains('?'))
            std::abort();
    }
    if (total > file.size())
        std::abort();
    return 0;
}
