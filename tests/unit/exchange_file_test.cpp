// The exchange file's lines and encodings, and the device code page.
#include "link/code_page.h"
#include "link/exchange_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zl = zorvane::link;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(ExchangeLines, SplitRules) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR and LF alone", "a\rb\nc", {"a", "b", "c"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines stay", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"no line end at the end", "a\r\nb", {"a", "b"}},
        {"ends at the first NUL", QByteArray("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
        {"empty file", "", {}},
        {"byte-order mark stays", "\xEF\xBB\xBFx\r\n", {"\xEF\xBB\xBFx"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zl::splitExchangeLines(c.bytes), c.lines) << c.name;
}

TEST(ExchangeFile, BothDirections) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("stream.ini");

    // The main program's side: UTF-8 with a byte-order mark, NUL as U+0012, CR LF each.
    ASSERT_TRUE(zl::writeTextsForDevice(
        path, {QStringLiteral("\x11Утро") + QChar(0) + QStringLiteral("2"), QStringLiteral("x")}));
    EXPECT_EQ(fileBytes(path), QByteArray("\xEF\xBB\xBF\x11\xD0\xA3\xD1\x82\xD1\x80\xD0\xBE\x12"
                                          "2\r\nx\r\n"));
    EXPECT_EQ(zl::readExchangeLines(path),
              (QList<QByteArray>{"\xEF\xBB\xBF\x11\xD0\xA3\xD1\x82\xD1\x80\xD0\xBE\x12"
                                 "2",
                                 "x"}));

    // The gateway's side: the lines as they are, no byte-order mark.
    ASSERT_TRUE(zl::writeExchangeLines(path, {"\x11\xD0\xA3\x12", "b"}));
    EXPECT_EQ(fileBytes(path), QByteArray("\x11\xD0\xA3\x12\r\nb\r\n"));
    // Read back by the main program one byte per character: the UTF-8 name arrives as its
    // bytes in the code page, for the reader to repair.
    EXPECT_EQ(zl::readTextsFromDevice(path),
              (QStringList{QStringLiteral("\x11РЈ\x12"), QStringLiteral("b")}));
}

TEST(ExchangeFile, FailuresAreReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(zl::readExchangeLines(dir.filePath("missing.ini")));
    EXPECT_FALSE(zl::readTextsFromDevice(dir.filePath("missing.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("stream.ini"));
    EXPECT_FALSE(zl::writeExchangeLines(dir.filePath("stream.ini"), {"a"}));
    EXPECT_FALSE(zl::writeTextsForDevice(dir.filePath("stream.ini"), {"a"}));
}

TEST(CodePage, Windows1251) {
    EXPECT_EQ(zl::toAnsi(QStringLiteral("Привет €№")),
              QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 \x88\xB9"));
    EXPECT_EQ(zl::fromAnsi("\xCF\xF0\xE8\xE2\xE5\xF2 \x88\xB9"), QStringLiteral("Привет €№"));
    // Missing characters become one '?' each, an astral one included; a control character
    // that the code page has stays itself and is never taken for a missing one.
    EXPECT_EQ(zl::toAnsi(QStringLiteral("a☺b😀c\x1A") + QChar(0)), QByteArray("a?b?c\x1A\0", 7));
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    EXPECT_EQ(zl::toAnsi(zl::fromAnsi(all)), all); // every byte has its own character
}
