// The catalogue service's replies on arbitrary bytes: the charset decoding in front of the
// readers (the first byte picks the declared charset) and every reader, the versions and the
// five data sets, never crash; and the rows a reader hands out as it goes are exactly the
// payload it returns.

#include "app/core/sync/replies.h"
#include "app/core/sync/service_client.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvane;

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const QByteArray contentTypes[] = {
        "application/json",
        "application/json; charset=utf-8",
        "application/json; charset=windows-1251",
        "text/plain; charset=\"UTF-16\"",
        "",
    };
    const QByteArray& contentType = contentTypes[data[0] % std::size(contentTypes)];
    const QByteArray raw(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<QByteArray> body = replyText(raw, contentType);
    if (!body)
        return 0;

    (void)parseVersionsReply(*body);
    (void)parseLanguagesReply(*body);
    (void)parseLibrariesReply(*body);

    qsizetype textsSeen = 0;
    if (const auto texts = parseTextsReply(
            *body, [&](const QString&, const QString&, const QString&) { ++textsSeen; })) {
        // Every text is handed on; of an identifier given twice in a language only the first is
        // held, and every identifier held is found.
        qsizetype held = 0;
        for (const auto& [language, map] : *texts) {
            held += map.size();
            for (const QString& id : map.ids())
                check(map.contains(id));
        }
        check(held <= textsSeen);
    }

    if (const auto steps = parseStepsReply(*body)) {
        check(steps->steps.stepCount() == qsizetype(steps->rows.size()));
    }

    qsizetype programsSeen = 0;
    if (const auto programs =
            parseProgramsReply(*body, [&](const ProgramRow&) { ++programsSeen; })) {
        qsizetype held = 0;
        for (const auto& [library, categories] : programs->programs)
            for (const auto& [category, members] : categories)
                held += members.size();
        check(held == programsSeen && programsSeen == qsizetype(programs->rows.size()));
    }
    return 0;
}
