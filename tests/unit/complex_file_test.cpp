// The complex file format: what the save writes, how the reader's two passes take it apart, the
// encodings it accepts, and what would not read back.

#include "app/core/complex/complex_file.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <functional>

using namespace zorvane;

namespace {

Catalogue catalogue() {
    Catalogue cat;
    cat.languageId = QStringLiteral("2");
    TextTable& en = cat.texts[QStringLiteral("2")];
    en.append(QStringLiteral("8895"), QStringLiteral("min"));
    en.append(QStringLiteral("8894"), QStringLiteral("sec"));
    en.append(QStringLiteral("8916"), QStringLiteral("Complexes"));
    for (const char* id : {"105", "1220", "10001"})
        cat.steps.setProgram(QLatin1String(id), {{QStringLiteral("1"), 240}});
    return cat;
}

ComplexRow row(const char* name, const char* ids, const char* pauses, const char* divisor = "1") {
    const QString idText = QString::fromUtf8(ids);
    return {QString::fromUtf8(name),
            QString::number(idText.split(u';', Qt::SkipEmptyParts).size()),
            QStringLiteral("t"),
            QLatin1String(divisor),
            idText,
            QLatin1String(pauses)};
}

// The reader's whole way from the file's bytes to the list.
ComplexList read(const Catalogue& cat, const QByteArray& bytes, qint64* total = nullptr) {
    std::vector<ComplexRow> rows = complexesInFile(bytes).value();
    const qint64 sum = timeComplexes(cat, rows);
    if (total)
        *total = sum;
    ComplexList list(cat);
    for (ComplexRow& row : rows)
        list.append(std::move(row));
    return list;
}

// Why the reader refuses the bytes; empty when it takes them.
QString refusal(const QByteArray& bytes) {
    try {
        complexesInFile(bytes);
    } catch (const NotAComplexList& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST(ComplexFile, WritesGrowingLines) {
    const Catalogue cat = catalogue();
    ComplexList list(cat);
    list.append(row("Утро", "105;1220;10001", "5;5;0"));
    list.append(row("Day 2", "105", "0", "2"));
    list.append(row("a,b", "1220", "3", "3"));
    const QByteArray r1 = "\"Утро\";\"3\";\"t\";\"1\";\"105;5\";\"1220;5\";\"10001;0\"";
    const QByteArray r2 = "\"Day 2\";\"1\";\"t\";\"2\";\"105;0\"";
    const QByteArray r3 = "\"a,b\";\"1\";\"t\";\"3\";\"1220;3\"";
    EXPECT_EQ(complexFileContent(list),
              "\xEF\xBB\xBF" + r1 + "\r\n" + r1 + r2 + "\r\n" + r1 + r2 + r3 + "\r\n");

    // Read back: the first row from the first line, the others from the last.
    qint64 total = 0;
    const ComplexList back = read(cat, complexFileContent(list), &total);
    ASSERT_EQ(back.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ComplexRow expected = list.row(i);
        expected.time = durationText(cat, list.seconds(i));
        EXPECT_EQ(back.row(i), expected) << i;
    }
    EXPECT_EQ(total, 1320 + 120 + 80 + 180);
}

TEST(ComplexFile, WritingStopsAtAMissingPause) {
    const Catalogue cat = catalogue();
    ComplexList list(cat);
    list.append(row("A", "105;1220", "5"));
    EXPECT_THROW(complexFileContent(list), ComplexError);
}

TEST(ComplexFile, FirstPassTakesRowsApart) {
    const QByteArray growing = "\"a\";\"1\"\r\n\"a\";\"1\"\"b\";\"2\"\r\nignored\r\n"
                               "\"x\";\"1\"\"y\";\"2\"\"z\";\"3\"\r\n";
    // Up to the first line with a pair of quotes, then the last line cut at each pair.
    EXPECT_EQ(complexFileRows(growing), (QStringList{"\"a\";\"1\"", "\"y\";\"2\"", "\"z\";\"3\""}));
    // A last line without pairs gives no further row.
    EXPECT_EQ(complexFileRows("\"a\"\r\n\"a\"\"b\"\r\n\r\n"), QStringList{"\"a\""});
    EXPECT_EQ(complexFileRows("one\r\ntwo\r\n\r\n"), (QStringList{"one", "two", ""}));
    EXPECT_EQ(complexFileRows(""), QStringList{});
}

TEST(ComplexFile, Lines) {
    const std::pair<const char*, QStringList> cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},     {"a\rb", {"a", "b"}},       {"a\nb\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}}, {"a\n\rb", {"a", "", "b"}}, {"", {}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(complexFileRows(text), lines) << text;
}

TEST(ComplexFile, DelimitedFields) {
    const std::pair<QString, QStringList> cases[] = {
        {"\"a b\",\"1,2\"", {"a b", "1,2"}},
        {"a b,c", {"a", "b", "c"}}, // blanks separate outside quotes
        {"  a ,  b  ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"x\"\"y\"", {"x\"y"}}, // a doubled quote inside quotes is one quote
        {"\"open", {"open"}},
        {"\"a\"b", {"a", "b"}},
        {"", {}},
        {QStringLiteral("a") + QChar(0) + QStringLiteral(",b"), {"a"}}, // a NUL ends the text
    };
    for (const auto& [text, fields] : cases)
        EXPECT_EQ(delimitedFields(text), fields) << text.toStdString();
}

TEST(ComplexFile, SecondPassStopsAndRefuses) {
    const Catalogue cat = catalogue();
    // A blank line, or one of a single character, ends the reading.
    EXPECT_EQ(read(cat, "\"A\";\"1\";\"t\";\"1\";\"105;0\"\r\n x \r\n\"B\";\"1\";\"t\";\"1\";"
                        "\"105;0\"\r\n")
                  .rowCount(),
              1);
    // Unquoted fields are read too; the saved time is not.
    const ComplexList loose = read(cat, "Name;1;ignored;2;\"105;3\"\r\n");
    ASSERT_EQ(loose.rowCount(), 1);
    EXPECT_EQ(loose.row(0), (ComplexRow{"Name", "1", "5 min. ", "2", "105", "3"}));

    // Whatever is wrong anywhere, nothing is handed back, and the reason names the complex.
    const QByteArray good = "\"A\";\"1\";\"t\";\"1\";\"105;0\"\r\n";
    const std::pair<QByteArray, const char*> refused[] = {
        {"", "The file is empty."},
        {"\r\n\r\n", "It holds no complex."},
        {good + "\"B\";\"1\";\"t\"", "Complex 2 has 3 fields"},
        {good + "\"B\";\"1\";\"t\";\"1\"", "Complex 2 has 4 fields"},
        {good + "\"B\";\"1\";\"t\";\"1\";\"105\"", "Program 1 of complex 2 is not"},
        {good + "\"B\";\"1\";\"t\";\"1\";\";5\"", "Program 1 of complex 2 is not"},
        {good + "\"B\";\"1\";\"t\";\"1\";\"105;0\";\"105;x\"",
         "The pause \"x\" of program 2 in complex 2"},
        {good + "\"B\x01\";\"1\";\"t\";\"1\";\"105;0\"", "Complex 2 holds control characters"},
        {good + "\"B" + QByteArray(1, '\0') + "\";\"1\";\"t\";\"1\";\"105;0\"", "Complex 2 holds"},
    };
    for (const auto& [bytes, why] : refused)
        EXPECT_TRUE(refusal(bytes).startsWith(QLatin1String(why)))
            << bytes.toStdString() << ": " << refusal(bytes).toStdString();
}

// However long the file, more complexes than a list takes are refused, saying the bound; the
// bound itself is a list. Only the lines the rows come from are looked at.
TEST(ComplexFile, BoundOnTheComplexes) {
    const Catalogue cat = catalogue();
    const QByteArray row = "\"A\";\"1\";\"t\";\"1\";\"105;0\"";
    const auto lines = [&](int n) { return (row + "\r\n").repeated(n); };
    const auto growing = [&](int n) {
        QByteArray all = row;
        for (int i = 1; i < n; ++i)
            all += row;
        return row + "\r\n" + row + row + "\r\n" + all + "\r\n"; // lines between go unread
    };
    const QString bound = QStringLiteral("It holds more than 1000 complexes; a list takes at most "
                                         "1000 (a device holds 255).");
    ASSERT_EQ(ComplexList::kMaxRows, 1000);
    for (const auto& make : {std::function<QByteArray(int)>(lines), std::function(growing)}) {
        EXPECT_EQ(read(cat, make(1000)).rowCount(), 1000);
        EXPECT_EQ(refusal(make(1001)), bound);
        // Past the bound but ended by a blank line before it: what comes before is the list.
        EXPECT_EQ(read(cat, lines(3) + "\r\n" + make(5000)).rowCount(), 3);
    }
    EXPECT_EQ(refusal(lines(2000000)), bound);
    // A last line of many pieces is cut where the bound is passed.
    EXPECT_EQ(complexFileRows(growing(5000), 1000).size(), 1001);
    EXPECT_EQ(complexFileRows(lines(5000), 1000).size(), 1001);
}

// A reading that is cancelled gives nothing back.
TEST(ComplexFile, CancelledReading) {
    WorkProgress progress;
    progress.cancelled = true;
    QByteArray big =
        QByteArray("\"A\";\"1\";\"t\";\"1\"") + QByteArray(";\"105;0\"").repeated(100000);
    EXPECT_EQ(complexesInFile(big, &progress), std::nullopt);
    progress.cancelled = false;
    ASSERT_TRUE(complexesInFile(big, &progress));
    EXPECT_GT(progress.permille.load(), 0);
}

TEST(ComplexFile, EncodingsByByteOrderMark) {
    const QString text = QStringLiteral("Ёж №1 €");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (const QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    // Lines are cut in the encoding's own units: a CR or LF byte inside a character is none.
    const QString lines = QStringLiteral("Ёж\u0a0d\r\n№1 €");
    const auto utf16 = [](const QString& s, bool bigEndian) {
        QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
        for (const QChar c : s) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    for (const bool bigEndian : {false, true}) {
        EXPECT_EQ(complexFileRows(utf16(text, bigEndian)), QStringList{text});
        EXPECT_EQ(complexFileRows(utf16(lines, bigEndian)),
                  (QStringList{QStringLiteral("Ёж\u0a0d"), QStringLiteral("№1 €")}));
    }
    EXPECT_EQ(complexFileRows("\xEF\xBB\xBF" + text.toUtf8()), QStringList{text});
    // Without a mark, UTF-8 bytes are read as Windows-1251 like any other.
    EXPECT_EQ(complexFileRows("\xA8\xE6 \xB9\x31 \x88"), QStringList{text});
    EXPECT_EQ(complexFileRows(text.toUtf8()), QStringList{text});
    // One line that is no UTF-8 decides for all of them.
    EXPECT_EQ(complexFileRows("\xA8\xE6\r\n\xD0\x81"), (QStringList{"Ёж", "РЃ"}));
    EXPECT_EQ(complexFileRows("\xEF\xBB\xBF"), QStringList{});
}

// Every byte of the code page as the system's own converter reads it.
TEST(ComplexFile, Windows1251AgreesWithIconv) {
    iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1251");
    ASSERT_NE(cd, iconv_t(-1));
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98 || b == '\r' || b == '\n') // unassigned in the code page; line ends
            continue;
        char in = char(b);
        char16_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), size_t(-1)) << b;
        EXPECT_EQ(complexFileRows(QByteArray(1, char(b))), QStringList{QString(QChar(out))}) << b;
    }
    iconv_close(cd);
}

TEST(ComplexFile, WhatWouldNotReadBackIsRefused) {
    const Catalogue cat = catalogue();
    const QString nameMessage =
        QStringLiteral("The complex \"%1\" cannot be saved: its name is empty or contains a "
                       "double quote.");
    const QString valueMessage =
        QStringLiteral("The complex \"%1\" cannot be saved: one of its values is empty or would "
                       "not read back from the file.");
    struct Case {
        ComplexRow row;
        QString message;
    };
    ComplexRow emptyCount = row("N", "105", "0");
    emptyCount.count.clear();
    ComplexRow lone = row("N", "105", "0");
    lone.name += QChar(0xD800);
    ComplexRow noTime = row("N", "105", "0");
    noTime.time.clear(); // the time is written afresh, the reader ignores it
    const Case cases[] = {
        {row("Утро 1", "105;1220", "5;0"), {}},
        {noTime, {}},
        {row("", "105", "0"), nameMessage.arg(QString())},
        {row("a\"b", "105", "0"), nameMessage.arg("a\"b")},
        {row("a;b", "105", "0"), valueMessage.arg("a;b")},
        {row("a\nb", "105", "0"), valueMessage.arg("a\nb")},
        {lone, valueMessage.arg(lone.name)}, // its UTF-8 form would not come back
        {emptyCount, valueMessage.arg("N")},
        {row("N", "105", "0", ""), valueMessage.arg("N")},
        {row("N", "", ""), valueMessage.arg("N")}, // ends in ";": no program field
        {row("N", "105;;1220", "0;0"), valueMessage.arg("N")},
        {row("N", "105;1220", "0"), valueMessage.arg("N")},
        {row("N", "105", "0;1"), valueMessage.arg("N")},
        {row("N", "10 5", "0"), valueMessage.arg("N")},
        {row("N", "105", "1,2"), valueMessage.arg("N")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unsavableReason(c.row), c.message) << c.row.name.toStdString();
        if (!c.message.isEmpty())
            continue;
        ComplexList list(cat);
        list.append(c.row);
        const ComplexList back = read(cat, complexFileContent(list));
        ASSERT_EQ(back.rowCount(), 1);
        EXPECT_EQ(back.row(0).name, c.row.name);
        EXPECT_EQ(back.row(0).ids, c.row.ids);
        EXPECT_EQ(back.row(0).pauses, c.row.pauses);
    }
}

TEST(ComplexFile, SuggestedName) {
    const Catalogue cat = catalogue();
    EXPECT_EQ(suggestedFileName(cat, QDateTime(QDate(2026, 3, 5), QTime(9, 7))),
              QStringLiteral("Complexes 05.03.2026  09.07.csv"));
    EXPECT_EQ(suggestedFileName(cat, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("Complexes 31.12.1999  23.59.csv"));
}

} // namespace
