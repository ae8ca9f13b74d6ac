// The exchange file's lines and encodings, the main program's check of what it wrote, and the
// device code page.
#include "link/code_page.h"
#include "link/exchange_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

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

namespace {

// A file of the given bytes in a folder of its own.
class ExchangeFileAt {
public:
    explicit ExchangeFileAt(const QByteArray& bytes) {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path().toStdString();
    }
    QString path() const { return dir_.filePath("stream.ini"); }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(ExchangeFile, CheckedLineByLine) {
    enum Outcome { Equal, Differs, Throws };
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        int line;
        Outcome outcome;
    };
    const QByteArray written("\xEF\xBB\xBF\x11\xD0\xA3\xD1\x82\x12"
                             "2\x12\r\nsecond\r\n");
    const Case cases[] = {
        {"UTF-8 after a byte-order mark", written,
         QStringLiteral("\x11Ут\x12"
                        "2\x12"),
         0, Equal},
        {"a later line", written, QStringLiteral("second"), 1, Equal},
        {"one space more", written, QStringLiteral("second "), 1, Differs},
        {"no such line", written, QString(), 2, Throws},
        {"no line before the first", written, QString(), -1, Throws},
        {"the code page without a mark", "\xCF\xF0\xE8\r\n", QStringLiteral("При"), 0, Equal},
        {"UTF-8 without a mark is not UTF-8", "\xD0\xA3\r\n", QStringLiteral("У"), 0, Differs},
        {"an empty line", "\r\n\r\nx", QString(), 1, Equal},
        {"LF alone ends a line", "a\nb", QStringLiteral("b"), 1, Equal},
        {"a NUL ends the file", QByteArray("a\r\n\0b\r\n", 7), QStringLiteral("b"), 1, Throws},
    };
    for (const Case& c : cases) {
        const ExchangeFileAt file(c.bytes);
        if (c.outcome == Throws)
            EXPECT_THROW(zl::exchangeLineEquals(zl::readWrittenTexts(file.path()), c.text, c.line),
                         std::runtime_error)
                << c.name;
        else
            EXPECT_EQ(zl::exchangeLineEquals(zl::readWrittenTexts(file.path()), c.text, c.line),
                      c.outcome == Equal)
                << c.name;
    }
    QTemporaryDir dir;
    EXPECT_THROW(zl::readWrittenTexts(dir.filePath("missing.ini")), std::runtime_error);
}

TEST(ExchangeFile, WrittenTextsPassTheCheck) {
    // What the write dialog compares (exchangeText) is what the file gives back, also for a
    // text UTF-8 cannot carry as it is.
    const QStringList texts{
        QStringLiteral("a") + QChar(0) + QStringLiteral("Я") + QChar(0),
        QStringLiteral("\x11Утро бодрое") + QChar(0) + QStringLiteral("1;0"),
        QStringLiteral("half a pair ") + QChar(0xD800),
        QString(),
    };
    EXPECT_EQ(zl::exchangeText(texts[0]), QStringLiteral("a\x12Я\x12"));
    QStringList prepared;
    for (const QString& text : texts)
        prepared << zl::exchangeText(text);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("stream.ini");
    ASSERT_TRUE(zl::writeTextsForDevice(path, prepared));
    const QStringList written = zl::readWrittenTexts(path);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(zl::exchangeLineEquals(written, prepared[i], i)) << i;
    EXPECT_FALSE(zl::exchangeLineEquals(written, texts[2], 2)); // as it was, it cannot match
}

TEST(ExchangeFile, WritingReplacesWhatStandsThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("stream.ini");
    const QString elsewhere = dir.filePath("elsewhere.txt");
    {
        QFile other(elsewhere);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("keep");
    }
    // A link is replaced, never written through: the file it points at stays as it was.
    ASSERT_TRUE(QFile::link(elsewhere, path));
    ASSERT_TRUE(zl::writeTextsForDevice(path, {QStringLiteral("x")}));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(fileBytes(path), QByteArray("\xEF\xBB\xBFx\r\n"));
    EXPECT_EQ(fileBytes(elsewhere), QByteArray("keep"));
    // Also a link that leads nowhere.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(dir.filePath("gone/stream.ini"), path));
    EXPECT_TRUE(zl::writeTextsForDevice(path, {QStringLiteral("y")}));
    EXPECT_EQ(fileBytes(path), QByteArray("\xEF\xBB\xBFy\r\n"));
}
