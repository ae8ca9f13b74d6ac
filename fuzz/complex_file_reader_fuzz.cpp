// The complex-file reader on arbitrary bytes: decoding, both passes, the checks and the timing
// of what it reads never crash; and whatever it takes and the save accepts is written and read
// back to the same complexes.

#include "app/core/complex/complex_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvane;

namespace {

const Catalogue& catalogue() {
    static const Catalogue cat = [] {
        Catalogue c;
        c.languageId = QStringLiteral("1");
        TextTable& texts = c.texts[QStringLiteral("1")];
        texts.append(QStringLiteral("8924"), QStringLiteral("h"));
        texts.append(QStringLiteral("8895"), QStringLiteral("min"));
        texts.append(QStringLiteral("8894"), QStringLiteral("sec"));
        c.steps.setProgram(QStringLiteral("105"), {{QStringLiteral("727.5"), 240}});
        c.steps.setProgram(QStringLiteral("10001"), {{QStringLiteral("10"), 61}});
        c.steps.setProgram(QStringLiteral("103"), {{QStringLiteral("10"), 0, false}}); // "1.5"
        c.programNames.set(QStringLiteral("107"), QStringLiteral("5007"));
        return c;
    }();
    return cat;
}

bool sameComplexes(const ComplexList& a, const ComplexList& b) {
    if (a.rowCount() != b.rowCount())
        return false;
    for (int i = 0; i < a.rowCount(); ++i) {
        const ComplexRow& x = a.row(i);
        const ComplexRow& y = b.row(i);
        if (x.name != y.name || x.count != y.count || x.divisor != y.divisor || x.ids != y.ids ||
            x.pauses != y.pauses || x.time != y.time)
            return false;
    }
    return true;
}

// What the reader takes from the bytes; empty and not `complete` when it refuses them.
ComplexList read(const QByteArray& bytes, bool* complete) {
    ComplexList list(catalogue());
    *complete = true;
    try {
        std::vector<ComplexRow> rows = complexesInFile(bytes).value();
        timeComplexes(catalogue(), rows);
        for (ComplexRow& row : rows)
            list.append(std::move(row));
    } catch (const ComplexError&) {
        *complete = false;
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool complete = false;
    const ComplexList list = read(bytes, &complete);
    bool savable = complete && list.rowCount() > 0;
    for (int i = 0; i < list.rowCount(); ++i) {
        (void)list.problems(i);
        savable = savable && unsavableReason(list.row(i)).isEmpty();
    }
    if (!savable)
        return 0;
    QByteArray written;
    try {
        written = complexFileContent(list);
    } catch (const ComplexError&) {
        return 0; // a time that cannot be worked out for the file: the save says so
    }
    const ComplexList back = read(written, &complete);
    if (!complete || !sameComplexes(list, back))
        std::abort();
    return 0;
}
