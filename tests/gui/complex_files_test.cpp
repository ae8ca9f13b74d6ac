// Complex files as the user saves and opens them: the suggested name, the written lines, what
// comes back, files made by hand or in other encodings, and what is refused.

#include "complex_fixture.h"

#include "app/gui/device/device_write_dialog.h"

#include "app/core/complex/autosave.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace complex_test;

namespace {

// Reads the whole file, or returns a fixed marker when it cannot be opened, so a missing or locked
// file never compares equal to an empty one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QVERIFY returns from this void helper on failure, so nothing is written then, and the caller
// carries on with its own checks.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a UTF-16 file image: the byte-order mark for the chosen order, then each QChar as one
// 16-bit unit. Surrogate pairs pass through as two separate units.
QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        // Splits the 16-bit code unit into its high and low byte. Big-endian writes the high byte
        // first, little-endian the low byte first.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1}
                         : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

} // namespace

// Drives the main window through the save and open buttons, with file dialogs and message boxes
// answered by the Session's Answers. It checks the written bytes, what reading them back restores,
// and which files are refused with which message.
class ComplexFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> session_;
    // Points into session_->window and stays valid only while session_ holds that window.
    MainWindow* w_ = nullptr;
    QString p_; // program 105, 240 s

    // Every cell of the list, row by row.
    QStringList listRows() {
        // Joins the seven cells of each row with '|', so one string comparison covers every column
        // of a row.
        QStringList rows;
        QTableView* list = w_->complexListView;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << cell(list, r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Sets the file the hooked dialog will return, then clicks. An empty path makes the dialog
    // cancel.
    void save(const QString& path) {
        session_->answers.fileToChoose = path;
        click(w_->saveListButton);
    }
    void open(const QString& path) {
        session_->answers.fileToChoose = path;
        click(w_->openListButton);
    }

    // Saves the list, empties it and opens the file again: the same rows come back.
    QList<QByteArray> roundTrip(const QString& name) {
        // The rows and total are taken before saving, so the comparison after opening shows that
        // the file alone restored them.
        const QStringList before = listRows();
        const QString label = w_->totalTimeLabel->text();
        const QString path = session_->workspace.path(name);
        save(path);
        while (w_->complexListView->model()->rowCount() > 0)
            click(w_->removeComplexButton);
        open(path);
        // QCOMPARE and QVERIFY expand to a bare return on failure, which cannot compile in a
        // function returning a list. Each immediately-invoked lambda gives them a void scope; a
        // failure is recorded and the helper continues.
        [&] {
            QCOMPARE(listRows(), before);
            QCOMPARE(w_->totalTimeLabel->text(), label);
        }();
        const QByteArray bytes = readFile(path);
        [&] {
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            QVERIFY(bytes.endsWith("\r\n"));
        }();
        // Drops the three-byte UTF-8 byte-order mark and splits on LF. Each piece should still end
        // in the CR of its CRLF.
        QList<QByteArray> lines = bytes.mid(3).split('\n');
        // The CRLF that ends the last line leaves one empty piece after the split, so it is
        // removed.
        lines.removeLast();
        for (QByteArray& line : lines) {
            [&] { QVERIFY(line.endsWith('\r')); }();
            line.chop(1);
        }
        return lines;
    }

private Q_SLOTS:
    void init() {
        // Clears what a previous test left, in case its cleanup never ran because the window did
        // not start.
        cleanup(); // what a failed start left behind
        session_ = std::make_unique<Session>();
        w_ = session_->window.get();
        QVERIFY(w_);
        // A fixed clock makes the suggested file name, which contains the save time, the same on
        // every run.
        part<ListFiles>(*w_, "listFiles").setClock([] {
            return QDateTime(QDate(2026, 3, 5), QTime(9, 7));
        });
        p_ = ru("5005");
    }
    void cleanup() {
        // Nulls the borrowed pointer before the session that owns the window is destroyed.
        w_ = nullptr;
        session_.reset();
    }

    void oneComplexWithTheSuggestedName() {
        // With no complexes, saving returns before any file dialog is requested.
        click(w_->saveListButton); // an empty list asks nothing
        QVERIFY(session_->answers.dialogs.isEmpty());

        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kMine.name)));
        QVERIFY(choosePause(*w_, 1, QStringLiteral("2")));
        QVERIFY(choosePause(*w_, 1, QStringLiteral("0")));
        typeName(*w_, QStringLiteral("Утро"));
        click(w_->addComplexButton);
        const QList<QByteArray> lines = roundTrip(QStringLiteral("one.csv"));

        // One save dialog and one open dialog, both from roundTrip.
        QCOMPARE(session_->answers.dialogs.size(), 2);
        const ui::FileDialogRequest& request = session_->answers.dialogs.first();
        QCOMPARE(request.kind, ui::FileDialogRequest::Save);
        QCOMPARE(request.suggestedName, ru("8916") + QStringLiteral(" 05.03.2026  09.07.csv"));
        QCOMPARE(request.filter, ownRu("zorvane::ListFiles", "complexes (*.csv)"));
        // The first dialog starts in the documents folder, the next ones where the last went.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Falls back to the home folder when the system has no documents folder.
        QCOMPARE(request.folder, QDir(documents).exists() ? documents : QDir::homePath());
        // Each later dialog starts in the workspace folder, where the previous file was chosen.
        for (qsizetype i = 1; i < session_->answers.dialogs.size(); ++i)
            QCOMPARE(QDir(session_->answers.dialogs.at(i).folder),
                     QDir(session_->workspace.path(QString())));
        // Opening offers lists first, then every file.
        const ui::FileDialogRequest& opening = session_->answers.dialogs.last();
        QCOMPARE(opening.kind, ui::FileDialogRequest::Open);
        QCOMPARE(
            opening.filter.split(QStringLiteral(";;")),
            (QStringList{ownRu("zorvane::ListFiles", "complexes (*.csv)"), ui::allFilesFilter()}));
        // 240 + 120 + 200 s
        QCOMPARE(lines, QList<QByteArray>{("\"Утро\";\"2\";\"9 " + min() + ". 20 " + sec() +
                                           ".\";\"1\";\"105;2\";\"10001;0\"")
                                              .toUtf8()});
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void threeComplexesInGrowingLines() {
        // Each addComplex empties the composition first, so "Два" holds 105 and the user program,
        // not the programs of "Один".
        QVERIFY(addComplex(*w_, QStringLiteral("Один"), {{0, p_}}));
        QVERIFY(
            addComplex(*w_, QStringLiteral("Два"), {{0, p_}, {3, QString::fromUtf8(kMine.name)}}));
        QVERIFY(addComplex(*w_, QStringLiteral("Три"), {{0, kAquaName}}));
        QVERIFY(menuOnRow(*w_, 1, w_->divideByTwoAction));
        const QList<QByteArray> lines = roundTrip(QStringLiteral("three.csv"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("\"Один\";"));
        // Each written line repeats the previous line and appends one more complex. The closing
        // quote of one complex and the opening quote of the next meet as "".
        QVERIFY(lines[1].startsWith(lines[0] + "\"Два\";"));
        QVERIFY(lines[2].startsWith(lines[1] + "\"Три\";"));
        // The last complex holds only the Aqua program, id 1220, with pause 0.
        QVERIFY(lines[2].endsWith("\"1220;0\""));
        QCOMPARE(cell(w_->complexListView, 1, 4), QStringLiteral("2"));
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void sixtyComplexesFromAHandMadeFile() {
        QByteArray made("\xEF\xBB\xBF");
        // Each hand-made line holds one complex: count 2, a time field the reader ignores, divisor
        // i % 3 + 1, then 105 with pause i % 4 and 103 with pause 0. For i = 60 that gives divisor
        // 1 and pause 0.
        for (int i = 1; i <= 60; ++i)
            made += QStringLiteral("\"Комплекс %1\";\"2\";\"?\";\"%2\";\"105;%3\";\"103;0\"\r\n")
                        .arg(i)
                        .arg(i % 3 + 1)
                        .arg(i % 4)
                        .toUtf8();
        writeFile(session_->workspace.path(QStringLiteral("made.csv")), made);
        open(session_->workspace.path(QStringLiteral("made.csv")));
        QTableView* list = w_->complexListView;
        QCOMPARE(list->model()->rowCount(), 60);
        QCOMPARE(cell(list, 59, 0), QStringLiteral("60"));
        QCOMPARE(cell(list, 59, 1), QStringLiteral("Комплекс 60"));
        // 60: divisor 1, pause 0: 240 + 900 s.
        QCOMPARE(cell(list, 59, 3), "19 " + min() + ". ");
        // Column 6 holds the pauses of its programs in order, here 0 for 105 and 0 for 103.
        QCOMPARE(cell(list, 59, 6), QStringLiteral("0;0"));

        // The list is past its limit for adding, not for files.
        QVERIFY(addProgram(*w_, 0, p_));
        // Adding a 61st complex by hand is refused, while the file of 60 was read in full.
        click(w_->addComplexButton);
        QCOMPARE(list->model()->rowCount(), 60);

        const QList<QByteArray> lines = roundTrip(QStringLiteral("sixty.csv"));
        QCOMPARE(lines.size(), 60);
        // The 60 complexes of the last line meet at 59 boundaries, each one ""; adding 1 gives 60.
        QCOMPARE(lines.last().count("\"\"") + 1, 60); // the last line holds every row
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void handMadeLinesWithDivisors() {
        // Program 101 runs 1620 s. The divisor applies to program times but not to pauses: 810 s
        // for "Два"; 540 + 60 + 300 = 900 s for "Три".
        writeFile(session_->workspace.path(QStringLiteral("divisors.csv")),
                  "\xEF\xBB\xBF\"Два\";\"1\";\"x\";\"2\";\"101;0\"\r\n"
                  "\"Три\";\"2\";\"x\";\"3\";\"101;1\";\"103;0\"\r\n");
        open(session_->workspace.path(QStringLiteral("divisors.csv")));
        // 1620 / 2; 1620 / 3 + 60 + 900 / 3
        QCOMPARE(column(w_->complexListView, 3),
                 (QStringList{"13 " + min() + ". 30 " + sec() + ".", "15 " + min() + ". "}));
        // 810 + 900 = 1710 s, shown as 28 min 30 s.
        QCOMPARE(w_->totalTimeLabel->text(), "28 " + min() + ". 30 " + sec() + ".");
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void aBlankLineEndsTheReading() {
        // Three variants of the second line: empty, a single space, and a tab with a letter. After
        // each, nothing further is read.
        for (const QByteArray& gap : {QByteArray(), QByteArray(" "), QByteArray("\t x ")}) {
            writeFile(session_->workspace.path(QStringLiteral("gap.csv")),
                      "\xEF\xBB\xBF\"Один\";\"1\";\"x\";\"1\";\"105;0\"\r\n" + gap +
                          "\r\n\"Два\";\"1\";\"x\";\"1\";\"105;0\"\r\n");
            open(session_->workspace.path(QStringLiteral("gap.csv")));
            QCOMPARE(column(w_->complexListView, 1), QStringList{"Один"});
            // Only "Один" is loaded, a single 240 s program.
            QCOMPARE(w_->totalTimeLabel->text(), "4 " + min() + ". ");
        }
    }

    void encodingsByByteOrderMarkOrContent() {
        const QString name = QStringLiteral("Привет ёж №1");
        const QString row = "\"" + name + "\";\"1\";\"x\";\"1\";\"105;0\"\r\n";
        // "Привет ёж №1" in Windows-1251, as a file without a byte-order mark has it.
        const QByteArray ansi("\"\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xE6 \xB9\x31\";\"1\";\"x\";\"1\";"
                              "\"105;0\"\r\n");
        // One file in each encoding the reader must recognise: UTF-16 in both byte orders by their
        // marks, Windows-1251 and UTF-8 without a mark, and UTF-8 with bare LF line ends.
        const QList<std::pair<const char*, QByteArray>> files{
            {"utf-16le.csv", utf16(row, false)},
            {"utf-16be.csv", utf16(row, true)},
            {"ansi.csv", ansi},
            {"utf-8, no mark.csv", row.toUtf8()},
            {"lf-only.csv", "\xEF\xBB\xBF" + row.toUtf8().replace("\r\n", "\n")},
        };
        // Each open replaces the list, so column 1 holds just the one name read from that file.
        for (const auto& [file, bytes] : files) {
            writeFile(session_->workspace.path(QLatin1String(file)), bytes);
            open(session_->workspace.path(QLatin1String(file)));
            QCOMPARE(column(w_->complexListView, 1), QStringList{name});
            // Column 5 holds the program numbers; "105" shows the fields after the name were also
            // decoded.
            QCOMPARE(column(w_->complexListView, 5), QStringList{"105"});
        }
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void unknownProgramsAndBadDivisorsAreKeptAndNamed() {
        // "Чужой" runs 0 s for 9999 plus a 60 s pause plus 240 s for 105, 300 s in all. "Делитель"
        // has divisor 0 and counts as 240 s.
        writeFile(session_->workspace.path(QStringLiteral("foreign.csv")),
                  "\xEF\xBB\xBF\"Свой\";\"1\";\"x\";\"1\";\"105;0\"\r\n"
                  "\"Чужой\";\"2\";\"x\";\"1\";\"9999;1\";\"105;0\"\r\n"
                  "\"Делитель\";\"1\";\"x\";\"0\";\"105;0\"\r\n");
        open(session_->workspace.path(QStringLiteral("foreign.csv")));
        QCOMPARE(column(w_->complexListView, 1), (QStringList{"Свой", "Чужой", "Делитель"}));
        // The unknown program counts nothing, its pause does; divisor 0 counts as 1.
        QCOMPARE(column(w_->complexListView, 3),
                 (QStringList{"4 " + min() + ". ", "5 " + min() + ". ", "4 " + min() + ". "}));
        // All problems of one file arrive as a single message: a count line, then one line per
        // problem.
        QCOMPARE(session_->answers.messages.size(), 1);
        const QString expected =
            ownRu("ComplexList",
                  "The list holds %1 complexes; %2 problems were found in %3 of them.")
                .arg(3)
                .arg(2)
                .arg(2) +
            QLatin1Char('\n') +
            ownRu("ComplexTiming", "Complex \"%1\", row %2: program %3 is not in the catalogue; it "
                                   "counts 0 seconds and will not be written to the device.")
                .arg(QStringLiteral("Чужой"), QStringLiteral("2"), QStringLiteral("9999")) +
            QLatin1Char('\n') +
            ownRu("ComplexTiming",
                  "Complex \"%1\": the time divisor \"%2\" is not a positive whole number; it "
                  "counts as 1 and the complex will not be written to the device.")
                .arg(QStringLiteral("Делитель"), QStringLiteral("0"));
        QCOMPARE(session_->answers.messages.first(), expected);
        QCOMPARE(session_->answers.details.first(), QString()); // nothing was left out
        // Kept, but only the first goes to the device: the others are named and left out.
        QStringList written;
        // Captures the names the device dialog is given. Returning 0 answers the dialog without
        // running its loop.
        ui::setModalHook([&](QDialog* dialog) {
            if (auto* write = qobject_cast<DeviceWriteDialog*>(dialog))
                written = write->complexNames;
            return 0;
        });
        // Resets the hook when the test returns, also when a QCOMPARE returns early.
        const auto unhook = qScopeGuard([] { ui::setModalHook({}); });
        // Drops the load message, so only the transfer message is compared below.
        session_->answers.messages.clear();
        click(w_->writeDeviceButton);
        // Only the complex without problems is passed on for writing.
        QCOMPARE(written, QStringList{QStringLiteral("Свой")});
        QCOMPARE(session_->answers.messages,
                 QStringList{ownRu("zorvane::DeviceListTransfer",
                                   "These complexes are not written to the device: %1")
                                 .arg(QStringLiteral("2 \"Чужой\", 3 \"Делитель\""))});
    }

    void manyProblemsMakeOneMessageOfBoundedSize() {
        QByteArray made("\xEF\xBB\xBF");
        for (int i = 1; i <= 200; ++i)
            made += QStringLiteral("\"Чужой %1\";\"1\";\"x\";\"1\";\"9999;0\"\r\n").arg(i).toUtf8();
        writeFile(session_->workspace.path(QStringLiteral("foreign.csv")), made);
        open(session_->workspace.path(QStringLiteral("foreign.csv")));
        QCOMPARE(w_->complexListView->model()->rowCount(), 200);
        QCOMPARE(session_->answers.messages.size(), 1);
        // Builds the line expected for complex i. Its row number equals i because every line holds
        // one complex.
        const auto problem = [](int i) {
            return ownRu("ComplexTiming",
                         "Complex \"%1\", row %2: program %3 is not in the catalogue; it counts 0 "
                         "seconds and will not be written to the device.")
                .arg(QStringLiteral("Чужой %1").arg(i), QString::number(i), QStringLiteral("9999"));
        };
        // Header: 200 complexes, 200 problems, all 200 complexes affected.
        QStringList shown{
            ownRu("ComplexList",
                  "The list holds %1 complexes; %2 problems were found in %3 of them.")
                .arg(200)
                .arg(200)
                .arg(200)};
        // The message itself lists only the first ten problems.
        for (int i = 1; i <= 10; ++i)
            shown << problem(i);
        // The remaining 200 − 10 = 190 are only counted in the message.
        shown << ownRu("BoundedMessage", "… and %1 more; the details list them all.").arg(190);
        QCOMPARE(session_->answers.messages.first().split(QLatin1Char('\n')), shown);
        // The details text holds every problem, one per line, in row order.
        const QStringList all = session_->answers.details.first().split(QLatin1Char('\n'));
        QCOMPARE(all.size(), 200);
        QCOMPARE(all.first(), problem(1));
        QCOMPARE(all.last(), problem(200));
    }

    // Whatever the file holds, the list and its total stay as they were unless the whole file
    // is a list; one message names the file and says why it is none.
    void aFileThatIsNoListLeavesTheListAsItWas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const auto reason = [](const char* english) { return ownRu("ComplexFile", english); };
        // A valid one-line complex. The bad cases put it first, so the error must come from a
        // later line.
        const QByteArray row = "\"Два\";\"1\";\"x\";\"1\";\"105;1\"\r\n";
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same 64 KiB of bytes on every run.
        QRandomGenerator random(20);
        for (char& byte : noise)
            byte = char(random.bounded(256));
        // chopped(2) drops the CRLF, so copies of the row can be joined into one long line.
        QByteArray tooMany, tooManyGrowing = row.chopped(2);
        // tooMany gets kMaxRows + 1 lines of one complex each. tooManyGrowing starts with one copy
        // and gains kMaxRows more, kMaxRows + 1 in all.
        for (int i = 0; i < ComplexList::kMaxRows + 1; ++i) {
            tooMany += row;
            if (i > 0)
                tooManyGrowing += row.chopped(2);
        }
        // The result has two lines: the first holds one complex, the second holds all kMaxRows +
        // 1, as the growing format writes them.
        tooManyGrowing = row + tooManyGrowing + "\r\n"; // the first row, then all of them
        // An empty file and a file with only the byte-order mark are refused with different
        // reasons.
        QTest::newRow("empty") << QByteArray() << reason("The file is empty.");
        QTest::newRow("a byte-order mark only")
            << QByteArray("\xEF\xBB\xBF") << reason("It holds no complex.");
        QTest::newRow("five lines of text")
            << QByteArray("Dear all\r\nthe meeting is on Monday.\r\nPlease bring\r\nyour notes."
                          "\r\nThanks\r\n")
            << reason("Complex %1 has %2 fields; a complex has at least five: name, count, "
                      "time, divisor and its programs.")
                   .arg(1)
                   .arg(2);
        QTest::newRow("random bytes") << noise
                                      << reason("Complex %1 holds control characters: the file "
                                                "is not text.")
                                             .arg(1);
        QTest::newRow("a complex without programs") << row + "\"Три\";\"1\";\"x\";\"1\"\r\n"
                                                    << reason("Complex %1 has %2 fields; a "
                                                              "complex has at least five: name, "
                                                              "count, time, divisor and its "
                                                              "programs.")
                                                           .arg(2)
                                                           .arg(4);
        QTest::newRow("a program without its pause")
            << row + "\"Три\";\"2\";\"x\";\"1\";\"105;0\";\"105\"\r\n"
            << reason("Program %2 of complex %1 is not a program number and a pause.")
                   .arg(2)
                   .arg(2);
        QTest::newRow("a pause that is no number")
            << row + "\"Сломан\";\"1\";\"x\";\"1\";\"105;x\"\r\n"
            << reason("The pause \"%3\" of program %2 in complex %1 is not a whole number.")
                   .arg(2)
                   .arg(1)
                   .arg(QStringLiteral("x"));
        // Both too-many cases expect the same reason, whether the complexes sit one per line or
        // accumulate in one long line.
        const QString bound = reason("It holds more than %1 complexes; a list takes at most %1 "
                                     "(a device holds %2).")
                                  .arg(ComplexList::kMaxRows)
                                  .arg(255);
        QTest::newRow("too many lines") << tooMany << bound;
        QTest::newRow("too many in growing lines") << tooManyGrowing << bound;
        // The reason in the words the system gives it while the window is open.
        QTest::newRow("missing") << QByteArray("<missing>") << QString();
    }
    void aFileThatIsNoListLeavesTheListAsItWas() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Two 105 programs with pause 0: 480 s, the 8 minutes checked below.
        QVERIFY(addComplex(*w_, QStringLiteral("Один"), {{0, p_}, {0, p_}}));
        const QStringList before = listRows();
        QCOMPARE(w_->totalTimeLabel->text(), "8 " + min() + ". ");
        const QString path = session_->workspace.path(QStringLiteral("not a list.csv"));
        // "<missing>" means no file is written at all. The expected reason then comes from the
        // system's own error for opening the absent path.
        if (bytes != "<missing>") {
            writeFile(path, bytes);
        } else {
            QFile missing(path);
            QVERIFY(!missing.open(QIODevice::ReadOnly));
            reason = missing.errorString();
        }
        // finishKeepingWork writes the work in progress. Its bytes before and after the failed
        // open must be equal.
        const AutosaveStore autosave(link::workspaceFolder());
        w_->finishKeepingWork();
        const QByteArray kept = readFile(autosave.path());

        open(path);
        QCOMPARE(listRows(), before);
        QCOMPARE(w_->totalTimeLabel->text(), "8 " + min() + ". ");
        QCOMPARE(session_->answers.messages.size(), 1);
        const QString message = session_->answers.messages.first();
        // The message must name both the file and the reason it is not a list.
        QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
        w_->finishKeepingWork();
        QCOMPARE(readFile(autosave.path()), kept); // nor is the work in progress touched
        // The next dialog starts where the list really came from.
        session_->answers.fileToChoose.clear();
        click(w_->openListButton);
        // A failed open must not move the folder the next dialog starts in. The cleared
        // fileToChoose makes that dialog cancel.
        QVERIFY(session_->answers.dialogs.last().folder != QFileInfo(path).absolutePath());
    }

    void theBoundItselfIsAList() {
        // Exactly kMaxRows one-complex lines, one short of the case refused in the data above.
        QByteArray made("\xEF\xBB\xBF");
        for (int i = 1; i <= ComplexList::kMaxRows; ++i)
            made += QStringLiteral("\"К %1\";\"1\";\"x\";\"1\";\"105;0\"\r\n").arg(i).toUtf8();
        writeFile(session_->workspace.path(QStringLiteral("bound.csv")), made);
        open(session_->workspace.path(QStringLiteral("bound.csv")));
        QCOMPARE(w_->complexListView->model()->rowCount(), ComplexList::kMaxRows);
        QCOMPARE(cell(w_->complexListView, ComplexList::kMaxRows - 1, 1),
                 QStringLiteral("К %1").arg(ComplexList::kMaxRows));
        QVERIFY(session_->answers.messages.isEmpty());
    }

    // A file that takes a while is read beside the window: a progress dialog tells how far it
    // got, and its Cancel leaves the list as it was.
    void aLongReadingShowsProgressAndCanBeCancelled() {
        QVERIFY(addComplex(*w_, QStringLiteral("Один"), {{0, p_}}));
        const QStringList before = listRows();
        const QString path = session_->workspace.path(QStringLiteral("long.csv"));
        {
            // 5000 programs per line over kMaxRows lines, without a byte-order mark, make a file
            // large enough that reading it shows progress.
            QByteArray programs;
            for (int p = 0; p < 5000; ++p)
                programs += ";\"105;0\"";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int i = 1; i <= ComplexList::kMaxRows; ++i)
                file.write("\"Long " + QByteArray::number(i) + "\";\"5000\";\"x\";\"1\"" +
                           programs + "\r\n");
        }
        QString label;
        int shownAt = -1, seenLater = -1;
        // Rejects every other dialog. On the progress dialog it records the label and value, waits
        // up to 5 s for the value to grow, then clicks its button, the cancel button.
        ui::setModalHook([&](QDialog* dialog) {
            auto* progress = qobject_cast<QProgressDialog*>(dialog);
            if (!progress)
                return int(QDialog::Rejected);
            progress->show();
            label = progress->labelText();
            shownAt = progress->value();
            static_cast<void>(QTest::qWaitFor([&] { return progress->value() > shownAt; }, 5000));
            seenLater = progress->value();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            // Returns the dialog's result after the cancel click, as exec would have.
            return progress->result();
        });
        const auto unhook = qScopeGuard([] { ui::setModalHook({}); });
        open(path);
        QVERIFY2(!label.isEmpty(), "no progress was shown");
        // The label names the file being read.
        QVERIFY(label.contains(path));
        QVERIFY2(seenLater > shownAt,
                 qPrintable(QStringLiteral("%1 %2").arg(shownAt).arg(seenLater)));
        QCOMPARE(listRows(), before);
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void aSaveThatFailsLeavesTheOldFileAsItWas() {
        // A row whose pause is no number, as a session kept it, only fails when its time is
        // worked out for the file.
        session_->window.reset();
        // The state file is written between closing the old window and opening the new one, so the
        // new window starts from exactly this state.
        QFile state(AutosaveStore(link::workspaceFolder()).path());
        QVERIFY(state.open(QIODevice::WriteOnly));
        // The second row keeps "x" as its pause, a value the save must turn into a time and
        // cannot.
        state.write(R"({"format": 1, "listFile": "", "complexName": "", "composition": [],
                       "list": [["Два", "1", "", "1", "105", "1"],
                                ["Сломан", "1", "", "1", "105", "x"]]})");
        state.close();
        session_->window = openWindow(session_->workspace);
        w_ = session_->window.get();
        QVERIFY(w_);
        // Both rows are restored; the bad pause alone does not stop the window from loading them.
        QCOMPARE(w_->complexListView->model()->rowCount(), 2);
        const QString path = session_->workspace.path(QStringLiteral("kept.csv"));
        const QByteArray old("\xEF\xBB\xBF\"Old\";\"1\";\"x\";\"1\";\"105;0\"\r\n");
        writeFile(path, old);
        save(path);
        QCOMPARE(session_->answers.messages.size(), 1);
        // The failed save leaves the existing file byte for byte as it was.
        QCOMPARE(readFile(path), old);
    }

    void aNameThatWouldNotReadBackIsRefused() {
        // A name dropped into the box escapes the typing filter.
        QVERIFY(addProgram(*w_, 0, p_));
        typeName(*w_, QStringLiteral("Хороший"));
        click(w_->addComplexButton);
        // setText places a name with double quotes in the box without going through typeName's key
        // presses.
        w_->complexNameEdit->setText(QStringLiteral("Имя \"в кавычках\""));
        click(w_->addComplexButton);
        const QString path = session_->workspace.path(QStringLiteral("kept.csv"));
        writeFile(path, "kept");
        save(path);
        // The save is refused before any file dialog opens, and the file keeps its old content.
        QVERIFY(session_->answers.dialogs.isEmpty());
        QCOMPARE(readFile(path), QByteArray("kept"));
        QCOMPARE(session_->answers.messages,
                 QStringList{ownRu("ComplexFile", "The complex \"%1\" cannot be saved: its name is "
                                                  "empty or contains a double quote.")
                                 .arg(QStringLiteral("Имя \"в кавычках\""))});
    }

    void cancelledDialogsChangeNothing() {
        QVERIFY(addComplex(*w_, QStringLiteral("Один"), {{0, p_}}));
        // An empty fileToChoose makes both the open and the save dialog cancel.
        open(QString());
        save(QString());
        QCOMPARE(column(w_->complexListView, 1), QStringList{"Один"});
        // Both dialogs were shown; cancelling them produced no message and left the list
        // unchanged.
        QCOMPARE(session_->answers.dialogs.size(), 2);
        QVERIFY(session_->answers.messages.isEmpty());
    }
};

QTEST_MAIN(ComplexFilesTest)
#include "complex_files_test.moc"
