// Device memory as read block by block: whatever it holds, the parser keeps its counts
// straight and every text it gives encodes back to the record it came from.
#include "link/device_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvane::link;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    RecordParser parser;
    for (size_t at = 0; at < size; at += 32)
        parser.feed(bytes + at, static_cast<qsizetype>(std::min<size_t>(32, size - at)));
    if (parser.texts().size() > parser.completed())
        std::abort();

    for (const QByteArray& text : parser.texts()) {
        if (text.isEmpty())
            std::abort();
        // Read back and written again, a text is stored as before, less the '?' that a load
        // never writes.
        QByteArray expected = text;
        expected.replace("?", "");
        const QByteArray record = encodeRecord(text);
        RecordParser again;
        again.feed(record.constData(), record.size());
        if (again.completed() != 1)
            std::abort();
        if (expected.isEmpty() ? !again.texts().isEmpty()
                               : again.texts() != QList<QByteArray>{expected})
            std::abort();
    }
    return 0;
}
