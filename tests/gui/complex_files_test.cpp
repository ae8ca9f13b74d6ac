// Complex files as the user saves and opens them: the suggested name, the written lines, what
// comes back, files made by hand or in other encodings, and what is refused.

#include "complex_fixture.h"

#include "app/gui/device/device_write_dialog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace complex_test;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1}
                         : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

} // namespace

class ComplexFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> session_;
    MainWindow* w_ = nullptr;
    QString p_; // program 105, 240 s

    // Every cell of the list, row by row.
    QStringList listRows() {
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
        const QStringList before = listRows();
        const QString label = w_->totalTimeLabel->text();
        const QString path = session_->workspace.path(name);
        save(path);
        open(session_->workspace.path(QStringLiteral("missing.csv"))); // empties the list
        [&] { QCOMPARE(w_->complexListView->model()->rowCount(), 0); }();
        open(path);
        [&] {
            QCOMPARE(listRows(), before);
            QCOMPARE(w_->totalTimeLabel->text(), label);
        }();
        const QByteArray bytes = readFile(path);
        [&] {
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            QVERIFY(bytes.endsWith("\r\n"));
        }();
        QList<QByteArray> lines = bytes.mid(3).split('\n');
        lines.removeLast();
        for (QByteArray& line : lines) {
            [&] { QVERIFY(line.endsWith('\r')); }();
            line.chop(1);
        }
        return lines;
    }

private Q_SLOTS:
    void init() {
        cleanup(); // what a failed start left behind
        session_ = std::make_unique<Session>();
        w_ = session_->window.get();
        QVERIFY(w_);
        part<ListFiles>(*w_, "listFiles").setClock([] {
            return QDateTime(QDate(2026, 3, 5), QTime(9, 7));
        });
        p_ = ru("5005");
    }
    void cleanup() {
        w_ = nullptr;
        session_.reset();
    }

    void oneComplexWithTheSuggestedName() {
        click(w_->saveListButton); // an empty list asks nothing
        QVERIFY(session_->answers.dialogs.isEmpty());

        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kMine.name)));
        QVERIFY(choosePause(*w_, 1, QStringLiteral("2")));
        QVERIFY(choosePause(*w_, 1, QStringLiteral("0")));
        typeName(*w_, QStringLiteral("Утро"));
        click(w_->addComplexButton);
        const QList<QByteArray> lines = roundTrip(QStringLiteral("one.csv"));

        QCOMPARE(session_->answers.dialogs.size(), 3);
        const ui::FileDialogRequest& request = session_->answers.dialogs.first();
        QCOMPARE(request.kind, ui::FileDialogRequest::Save);
        QCOMPARE(request.suggestedName, ru("8916") + QStringLiteral(" 05.03.2026  09.07.csv"));
        QCOMPARE(request.filter, QStringLiteral("complexes (*.csv)"));
        // The first dialog starts in the documents folder, the next ones where the last went.
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(request.folder, QDir(documents).exists() ? documents : QDir::homePath());
        for (qsizetype i = 1; i < session_->answers.dialogs.size(); ++i)
            QCOMPARE(QDir(session_->answers.dialogs.at(i).folder),
                     QDir(session_->workspace.path(QString())));
        // Opening offers lists first, then every file.
        const ui::FileDialogRequest& opening = session_->answers.dialogs.last();
        QCOMPARE(opening.kind, ui::FileDialogRequest::Open);
        QCOMPARE(opening.filter.split(QStringLiteral(";;")),
                 (QStringList{QStringLiteral("complexes (*.csv)"), ui::allFilesFilter()}));
        // 240 + 120 + 200 s
        QCOMPARE(lines, QList<QByteArray>{("\"Утро\";\"2\";\"9 " + min() + ". 20 " + sec() +
                                           ".\";\"1\";\"105;2\";\"10001;0\"")
                                              .toUtf8()});
        QCOMPARE(session_->answers.messages.size(), 1); // the missing file only
        QVERIFY(session_->answers.messages.first().contains(QStringLiteral("missing.csv")));
    }

    void threeComplexesInGrowingLines() {
        QVERIFY(addComplex(*w_, QStringLiteral("Один"), {{0, p_}}));
        QVERIFY(
            addComplex(*w_, QStringLiteral("Два"), {{0, p_}, {3, QString::fromUtf8(kMine.name)}}));
        QVERIFY(addComplex(*w_, QStringLiteral("Три"), {{0, kAquaName}}));
        QVERIFY(menuOnRow(*w_, 1, w_->divideByTwoAction));
        const QList<QByteArray> lines = roundTrip(QStringLiteral("three.csv"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("\"Один\";"));
        QVERIFY(lines[1].startsWith(lines[0] + "\"Два\";"));
        QVERIFY(lines[2].startsWith(lines[1] + "\"Три\";"));
        QVERIFY(lines[2].endsWith("\"1220;0\""));
        QCOMPARE(cell(w_->complexListView, 1, 4), QStringLiteral("2"));
        QVERIFY(session_->answers.messages.size() == 1);
    }

    void sixtyComplexesFromAHandMadeFile() {
        QByteArray made("\xEF\xBB\xBF");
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
        QCOMPARE(cell(list, 59, 6), QStringLiteral("0;0"));

        // The list is past its limit for adding, not for files.
        QVERIFY(addProgram(*w_, 0, p_));
        click(w_->addComplexButton);
        QCOMPARE(list->model()->rowCount(), 60);

        const QList<QByteArray> lines = roundTrip(QStringLiteral("sixty.csv"));
        QCOMPARE(lines.size(), 60);
        QCOMPARE(lines.last().count("\"\"") + 1, 60); // the last line holds every row
        QVERIFY(session_->answers.messages.size() == 1);
    }

    void handMadeLinesWithDivisors() {
        writeFile(session_->workspace.path(QStringLiteral("divisors.csv")),
                  "\xEF\xBB\xBF\"Два\";\"1\";\"x\";\"2\";\"101;0\"\r\n"
                  "\"Три\";\"2\";\"x\";\"3\";\"101;1\";\"103;0\"\r\n");
        open(session_->workspace.path(QStringLiteral("divisors.csv")));
        // 1620 / 2; 1620 / 3 + 60 + 900 / 3
        QCOMPARE(column(w_->complexListView, 3),
                 (QStringList{"13 " + min() + ". 30 " + sec() + ".", "15 " + min() + ". "}));
        QCOMPARE(w_->totalTimeLabel->text(), "28 " + min() + ". 30 " + sec() + ".");
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void aBlankLineEndsTheReading() {
        for (const QByteArray& gap : {QByteArray(), QByteArray(" "), QByteArray("\t x ")}) {
            writeFile(session_->workspace.path(QStringLiteral("gap.csv")),
                      "\xEF\xBB\xBF\"Один\";\"1\";\"x\";\"1\";\"105;0\"\r\n" + gap +
                          "\r\n\"Два\";\"1\";\"x\";\"1\";\"105;0\"\r\n");
            open(session_->workspace.path(QStringLiteral("gap.csv")));
            QCOMPARE(column(w_->complexListView, 1), QStringList{"Один"});
            QCOMPARE(w_->totalTimeLabel->text(), "4 " + min() + ". ");
        }
    }

    void encodingsByByteOrderMarkOrContent() {
        const QString name = QStringLiteral("Привет ёж №1");
        const QString row = "\"" + name + "\";\"1\";\"x\";\"1\";\"105;0\"\r\n";
        // "Привет ёж №1" in Windows-1251, as a file without a byte-order mark has it.
        const QByteArray ansi("\"\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xE6 \xB9\x31\";\"1\";\"x\";\"1\";"
                              "\"105;0\"\r\n");
        const QList<std::pair<const char*, QByteArray>> files{
            {"utf-16le.csv", utf16(row, false)},
            {"utf-16be.csv", utf16(row, true)},
            {"ansi.csv", ansi},
            {"utf-8, no mark.csv", row.toUtf8()},
            {"lf-only.csv", "\xEF\xBB\xBF" + row.toUtf8().replace("\r\n", "\n")},
        };
        for (const auto& [file, bytes] : files) {
            writeFile(session_->workspace.path(QLatin1String(file)), bytes);
            open(session_->workspace.path(QLatin1String(file)));
            QCOMPARE(column(w_->complexListView, 1), QStringList{name});
            QCOMPARE(column(w_->complexListView, 5), QStringList{"105"});
        }
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void unknownProgramsAndBadDivisorsAreKeptAndNamed() {
        writeFile(session_->workspace.path(QStringLiteral("foreign.csv")),
                  "\xEF\xBB\xBF\"Свой\";\"1\";\"x\";\"1\";\"105;0\"\r\n"
                  "\"Чужой\";\"2\";\"x\";\"1\";\"9999;1\";\"105;0\"\r\n"
                  "\"Делитель\";\"1\";\"x\";\"0\";\"105;0\"\r\n");
        open(session_->workspace.path(QStringLiteral("foreign.csv")));
        QCOMPARE(column(w_->complexListView, 1), (QStringList{"Свой", "Чужой", "Делитель"}));
        // The unknown program counts nothing, its pause does; divisor 0 counts as 1.
        QCOMPARE(column(w_->complexListView, 3),
                 (QStringList{"4 " + min() + ". ", "5 " + min() + ". ", "4 " + min() + ". "}));
        QCOMPARE(session_->answers.messages.size(), 1);
        const QString expected =
            ru("40107").arg(3).arg(2).arg(2) + QLatin1Char('\n') +
            ru("40004").arg(QStringLiteral("Чужой"), QStringLiteral("2"), QStringLiteral("9999")) +
            QLatin1Char('\n') + ru("40005").arg(QStringLiteral("Делитель"), QStringLiteral("0"));
        QCOMPARE(session_->answers.messages.first(), expected);
        QCOMPARE(session_->answers.details.first(), QString()); // nothing was left out
        // Kept, but only the first goes to the device: the others are named and left out.
        QStringList written;
        ui::setModalHook([&](QDialog* dialog) {
            if (auto* write = qobject_cast<DeviceWriteDialog*>(dialog))
                written = write->complexNames;
            return 0;
        });
        const auto unhook = qScopeGuard([] { ui::setModalHook({}); });
        session_->answers.messages.clear();
        click(w_->writeDeviceButton);
        QCOMPARE(written, QStringList{QStringLiteral("Свой")});
        QCOMPARE(session_->answers.messages,
                 QStringList{ru("40006").arg(QStringLiteral("2 \"Чужой\", 3 \"Делитель\""))});
    }

    void manyProblemsMakeOneMessageOfBoundedSize() {
        QByteArray made("\xEF\xBB\xBF");
        for (int i = 1; i <= 200; ++i)
            made += QStringLiteral("\"Чужой %1\";\"1\";\"x\";\"1\";\"9999;0\"\r\n").arg(i).toUtf8();
        writeFile(session_->workspace.path(QStringLiteral("foreign.csv")), made);
        open(session_->workspace.path(QStringLiteral("foreign.csv")));
        QCOMPARE(w_->complexListView->model()->rowCount(), 200);
        QCOMPARE(session_->answers.messages.size(), 1);
        const auto problem = [](int i) {
            return ru("40004").arg(QStringLiteral("Чужой %1").arg(i), QString::number(i),
                                   QStringLiteral("9999"));
        };
        QStringList shown{ru("40107").arg(200).arg(200).arg(200)};
        for (int i = 1; i <= 10; ++i)
            shown << problem(i);
        shown << ru("40104").arg(190);
        QCOMPARE(session_->answers.messages.first().split(QLatin1Char('\n')), shown);
        const QStringList all = session_->answers.details.first().split(QLatin1Char('\n'));
        QCOMPARE(all.size(), 200);
        QCOMPARE(all.first(), problem(1));
        QCOMPARE(all.last(), problem(200));
    }

    void aFailedOpenLeavesATotalThatMatchesTheList() {
        QVERIFY(addComplex(*w_, QStringLiteral("Один"), {{0, p_}, {0, p_}}));
        QCOMPARE(w_->totalTimeLabel->text(), "8 " + min() + ". ");
        // The second complex's pause is no number: the reading stops there.
        writeFile(session_->workspace.path(QStringLiteral("broken.csv")),
                  "\xEF\xBB\xBF\"Два\";\"1\";\"x\";\"1\";\"105;1\"\r\n"
                  "\"Сломан\";\"1\";\"x\";\"1\";\"105;x\"\r\n");
        open(session_->workspace.path(QStringLiteral("broken.csv")));
        QCOMPARE(column(w_->complexListView, 1), (QStringList{"Два", "Сломан"}));
        QCOMPARE(column(w_->complexListView, 3), (QStringList{"5 " + min() + ". ", QString()}));
        QCOMPARE(w_->totalTimeLabel->text(), "5 " + min() + ". ");
        QCOMPARE(session_->answers.messages.size(), 1); // what stopped the reading

        open(session_->workspace.path(QStringLiteral("missing.csv")));
        QCOMPARE(w_->complexListView->model()->rowCount(), 0);
        QCOMPARE(w_->totalTimeLabel->text(), QString());
    }

    void aSaveThatFailsLeavesTheOldFileAsItWas() {
        // Its pause is no number, which only shows when its time is worked out for the file.
        writeFile(session_->workspace.path(QStringLiteral("broken.csv")),
                  "\xEF\xBB\xBF\"Два\";\"1\";\"x\";\"1\";\"105;1\"\r\n"
                  "\"Сломан\";\"1\";\"x\";\"1\";\"105;x\"\r\n");
        open(session_->workspace.path(QStringLiteral("broken.csv")));
        QCOMPARE(w_->complexListView->model()->rowCount(), 2);
        const QString path = session_->workspace.path(QStringLiteral("kept.csv"));
        const QByteArray old("\xEF\xBB\xBF\"Old\";\"1\";\"x\";\"1\";\"105;0\"\r\n");
        writeFile(path, old);
        save(path);
        QCOMPARE(session_->answers.messages.size(), 2); // the open's, then the save's
        QCOMPARE(readFile(path), old);
    }

    void aNameThatWouldNotReadBackIsRefused() {
        // A name dropped into the box escapes the typing filter.
        QVERIFY(addProgram(*w_, 0, p_));
        typeName(*w_, QStringLiteral("Хороший"));
        click(w_->addComplexButton);
        w_->complexNameEdit->setText(QStringLiteral("Имя \"в кавычках\""));
        click(w_->addComplexButton);
        const QString path = session_->workspace.path(QStringLiteral("kept.csv"));
        writeFile(path, "kept");
        save(path);
        QVERIFY(session_->answers.dialogs.isEmpty());
        QCOMPARE(readFile(path), QByteArray("kept"));
        QCOMPARE(session_->answers.messages,
                 QStringList{ru("40007").arg(QStringLiteral("Имя \"в кавычках\""))});
    }

    void cancelledDialogsChangeNothing() {
        QVERIFY(addComplex(*w_, QStringLiteral("Один"), {{0, p_}}));
        open(QString());
        save(QString());
        QCOMPARE(column(w_->complexListView, 1), QStringList{"Один"});
        QCOMPARE(session_->answers.dialogs.size(), 2);
        QVERIFY(session_->answers.messages.isEmpty());
    }
};

QTEST_MAIN(ComplexFilesTest)
#include "complex_files_test.moc"
