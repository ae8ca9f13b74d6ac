#include "link/code_page.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <stdexcept>

namespace zorvane::link {

namespace {

// Built once from Qt's own converter. A table rather than QStringEncoder: the encoder marks a
// missing character with 0x1A, which a text may also hold as itself.
struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    CodePage() {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            throw std::runtime_error("this Qt build cannot convert Windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            decoder.resetState();
            const QString decoded = decoder(QByteArrayView(&byte, 1));
            const char16_t c = decoded.size() == 1 && !decoder.hasError() ? decoded.at(0).unicode()
                                                                          : char16_t(0xFFFD);
            toUnicode[b] = c;
            if (c != 0xFFFD)
                fromUnicode.insert(c, byte);
        }
    }
};

const CodePage& codePage() {
    static const CodePage table;
    return table;
}

} // namespace

QByteArray toAnsi(QStringView text) {
    const CodePage& table = codePage();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page, one '?'
        const auto found = table.fromUnicode.constFind(c.unicode());
        out.append(found == table.fromUnicode.cend() ? '?' : *found);
    }
    return out;
}

QString fromAnsi(QByteArrayView bytes) {
    const CodePage& table = codePage();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char b : bytes)
        *to++ = QChar(table.toUnicode[static_cast<unsigned char>(b)]);
    return out;
}

} // namespace zorvane::link
