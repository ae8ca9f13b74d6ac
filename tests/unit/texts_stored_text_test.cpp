// The stored form of texts in the tables "languages" and "libraries".

#include "app/core/texts/stored_text.h"

#include <gtest/gtest.h>

namespace {

using zorvane::decodeStoredText;
using zorvane::encodeStoredText;

// One pair of a text and its stored form. In cases that only decode, text is what decoding the
// stored form must give.
struct Case {
    const char* what;
    QString text;
    QString stored;
};

// Pairs that convert both ways.
TEST(StoredText, EncodesAndDecodes) {
    // Each UTF-16 code unit is written as its decimal value, and the values are joined with dots:
    // "abc" is 97.98.99. A character outside the basic plane gives its two surrogate units, and
    // the empty text stores as empty.
    const Case cases[] = {
        {"plain letters", QStringLiteral("abc"), QStringLiteral("97.98.99")},
        {"empty text", QString(), QString()},
        {"one character", QStringLiteral("a"), QStringLiteral("97")},
        {"outside the basic plane: two code units", QString::fromUtf8("\xF0\x9F\x98\x80"),
         QStringLiteral("55357.56832")},
        {"Cyrillic", QString::fromUtf8("Выбор"), QStringLiteral("1042.1099.1073.1086.1088")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(encodeStoredText(c.text), c.stored);
        EXPECT_EQ(decodeStoredText(c.stored), c.text);
        // Decoding the UTF-8 bytes of the stored form must give the same text as decoding the
        // string.
        EXPECT_EQ(decodeStoredText(QByteArrayView(c.stored.toUtf8())), c.text)
            << "from the table's bytes";
    }
}

TEST(StoredText, DecodesWhatWasNeverEncoded) {
    // Reading stops at the first piece that is 0, is no number or is too large, so text that was
    // never encoded, like "Hello", decodes to nothing. Line breaks separate pieces just as dots
    // do, and empty pieces are skipped. Only a value's low 16 bits are kept: 65633 - 65536 = 97,
    // which is "a", and -1 becomes 0xFFFF.
    const Case cases[] = {
        {"plain text", QString(), QStringLiteral("Hello")},
        {"plain Cyrillic", QString(), QString::fromUtf8("Русский")},
        {"first number 0", QString(), QStringLiteral("0.97.98")},
        {"a 0 ends the text", QStringLiteral("a"), QStringLiteral("97.0.98")},
        {"a piece that is no number ends the text", QStringLiteral("a"), QStringLiteral("97.x.98")},
        {"line breaks split", QStringLiteral("abcd"), QStringLiteral("97\r\n98\n99.\r100")},
        {"empty pieces are dropped", QStringLiteral("ab"), QStringLiteral(".97..98.")},
        {"only the low 16 bits count", QStringLiteral("a"), QStringLiteral("65633")},
        {"a negative number wraps", QChar(0xFFFF), QStringLiteral("-1")},
        {"a number too large for any integer ends the text", QStringLiteral("a"),
         QStringLiteral("97.99999999999999999999999.98")},
        {"a lone sign is no number", QString(), QStringLiteral("-.97")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeStoredText(c.stored), c.text);
        EXPECT_EQ(decodeStoredText(QByteArrayView(c.stored.toUtf8())), c.text)
            << "from the table's bytes";
    }
}

TEST(StoredText, RoundTripsEveryKindOfText) {
    const QString texts[] = {
        QString::fromUtf8("Частоты программы: 727,5 Гц; «ёЁ»"),
        QString::fromUtf8("Zeile 1\r\nZeile 2\tß"),
        QString::fromUtf8("\xF0\x9D\x84\x9E music and \xE2\x82\xAC"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Mixed scripts, CR, LF, tab and surrogate pairs must all come back unchanged after
        // encoding and then decoding.
        EXPECT_EQ(decodeStoredText(encodeStoredText(text)), text);
    }
}

} // namespace
