// The work in progress outlives the program: a Zorvane killed with SIGKILL half a second after a
// change comes back with its list, composition and name, and a state file that cannot be read is
// set aside with one message. The killed program is this test binary in its child mode.

#include "complex_fixture.h"

#include "app/core/complex/autosave.h"
#include "app/gui/catalogue/add_step_dialog.h"
#include "app/gui/device/device_gauge.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

#include <cstdio>

using namespace complex_test;

namespace {

// The steps of the user program editor, each as "№|frequency|seconds".
QStringList stepRows(MainWindow& w) {
    QStringList rows;
    for (int r = 0; r < w.stepsGrid->rowCount(); ++r)
        rows << QStringList{w.stepsGrid->item(r, 0)->text(), w.stepsGrid->item(r, 1)->text(),
                            w.stepsGrid->item(r, 2)->text()}
                    .join(QLatin1Char('|'));
    return rows;
}

// The list as it was saved to the user's file: one complex, Aqua and the user's program with a
// pause of 5 minutes each: 300 + 200 + 600 s.
const QByteArray kSavedList = "\xEF\xBB\xBF\"Утро\";\"2\";\"18 мин. 20 сек.\";\"1\";\"1220;5\";"
                              "\"10001;5\"\r\n";

// The child: works on the list and stops right after its last change, waiting to be killed.
int makeChangesAndWait(const QString& programFolder, const QString& listFile) {
    Answers answers;
    MainWindow w(MainWindow::Options{programFolder, link::workspaceFolder()});
    w.show();
    const auto fail = [](const char* what) {
        std::fprintf(stderr, "child: %s\n", what);
        return 2;
    };
    if (!QTest::qWaitFor([&] { return w.formShown(); }, 10000))
        return fail("the window did not come up");
    if (!addProgram(w, 0, kAquaName) || !addProgram(w, 3, QString::fromUtf8(kMine.name)))
        return fail("a program was not found");
    if (!choosePause(w, 0, QStringLiteral("5")))
        return fail("no pause could be chosen");
    typeName(w, QStringLiteral("Утро"));
    click(w.addComplexButton);
    answers.fileToChoose = listFile;
    click(w.saveListButton);
    // Work that only the workspace keeps: a new composition and a name not yet in the list.
    if (!addProgram(w, 0, kAquaName))
        return fail("Aqua was not found again");
    typeName(w, QStringLiteral("Вечер"));
    // A program of the user's own, half typed in: its fields and two steps.
    for (QLineEdit* edit : {w.programNameEdit, w.shortNameEdit}) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    QTest::keyClicks(w.programNameEdit, QStringLiteral("Evening tea"));
    QTest::keyClicks(w.shortNameEdit, QStringLiteral("Tea"));
    QTest::keyClicks(w.descriptionEdit, QStringLiteral("Half typed"));
    for (const auto& [frequency, seconds] : {std::pair{"727.5", "90"}, std::pair{"10", "200"}}) {
        ui::setModalHook([&](QDialog* dialog) {
            auto* add = qobject_cast<AddStepDialog*>(dialog);
            if (!add)
                return 0;
            add->frequencyEdit->setText(QLatin1String(frequency));
            add->durationEdit->setText(QLatin1String(seconds));
            QTest::mouseClick(add->addButton, Qt::LeftButton);
            return 0;
        });
        click(w.addStepButton);
    }
    ui::setModalHook({});
    if (w.stepsGrid->rowCount() != 2)
        return fail("the steps were not added");
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        QTest::qWait(1000);
}

} // namespace

class AutosaveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedRightAfterAChangeComesBackAsItWas() {
        Workspace workspace;
        const QString listFile = workspace.path(QStringLiteral("mine.csv"));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--make-changes"), workspace.programFolder(), listFile});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("ready"),
                                  said.constData(), 30000);
        // The work is written beside the window: what changed in the last half second may be
        // lost to a SIGKILL, nothing before it.
        QTest::qWait(500);
        child.kill(); // SIGKILL: nothing of an orderly end runs
        QVERIFY(child.waitForFinished(5000));
        link::closeGateway(link::workspaceFolder()); // the child's, left behind

        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
        const QList<ComplexRow> list = listRows(*w);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0), (ComplexRow{QStringLiteral("Утро"), QStringLiteral("2"),
                                         "18 " + min() + ". 20 " + sec() + ".", QStringLiteral("1"),
                                         QStringLiteral("1220;10001"), QStringLiteral("5;5")}));
        QCOMPARE(w->totalTimeLabel->text(), "18 " + min() + ". 20 " + sec() + ".");
        // The composition goes on from the complex that was added, with Aqua once more.
        const QString mine = QString::fromUtf8(kMine.name);
        QCOMPARE(column(w->compositionView, 1), (QStringList{kAquaName, mine, kAquaName}));
        QCOMPARE(column(w->compositionView, 3), (QStringList{"5", "5", "0"}));
        QCOMPARE(column(w->compositionView, 4), (QStringList{"1220", "10001", "1220"}));
        QCOMPARE(w->compositionTimeLabel->text(), "23 " + min() + ". 20 " + sec() + ".");
        QCOMPARE(w->complexNameEdit->text(), QStringLiteral("Вечер"));
        // The user's program as far as it was typed.
        QCOMPARE(w->programNameEdit->text(), QStringLiteral("Evening tea"));
        QCOMPARE(w->shortNameEdit->text(), QStringLiteral("Tea"));
        QCOMPARE(w->descriptionEdit->toPlainText(), QStringLiteral("Half typed"));
        // Its frequencies as the Russian window shows them.
        QCOMPARE(stepRows(*w), (QStringList{"1|727,5|90", "2|10|200"}));
        // The next file dialog starts where the list was saved.
        click(w->saveListButton);
        QCOMPARE(answers.dialogs.size(), 1);
        QCOMPARE(QDir(answers.dialogs.first().folder), QFileInfo(listFile).dir());
        // The user's own file is as the user saved it.
        QFile saved(listFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), kSavedList);
        w->close();
    }

    void rowsComeBackAsTheyStoodWithTheirTimesWorkedOutAgain() {
        // A stale time, and a row a failed open left behind: its pause is no number.
        Workspace workspace;
        QDir().mkpath(link::workspaceFolder());
        QFile state(AutosaveStore(link::workspaceFolder()).path());
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write(R"({"format": 1, "listFile": "", "complexName": "", "composition": [],
                       "list": [["Два", "1", "old", "1", "1220", "0"],
                                ["Сломан", "1", "", "1", "1220", "x"]]})");
        state.close();

        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
        QCOMPARE(column(w->complexListView, 1), (QStringList{"Два", "Сломан"}));
        QCOMPARE(column(w->complexListView, 3), (QStringList{"5 " + min() + ". ", QString()}));
        QCOMPARE(listRows(*w).at(1).pauses, QStringLiteral("x"));
        QCOMPARE(w->totalTimeLabel->text(), "5 " + min() + ". ");
        // Kept before the program editor was: the editor is as a first start has it.
        QCOMPARE(w->programNameEdit->text(), ru("8887"));
        QCOMPARE(w->shortNameEdit->text(), ru("8888"));
        QCOMPARE(stepRows(*w), QStringList{});
        w->close();
    }

    // A work in progress longer than a list may be: the first rows come back, the user is told
    // how many were left out and where the whole file went, and the device gauge stops counting
    // once the list is known not to fit.
    void aLongWorkInProgressComesBackBounded() {
        Workspace workspace;
        QDir().mkpath(link::workspaceFolder());
        const AutosaveStore store(link::workspaceFolder());
        const int complexes = ComplexList::kMaxRows + 200;
        QByteArray state = R"({"format": 1, "listFile": "", "complexName": "", "composition": [],
                               "list": [)";
        for (int i = 1; i <= complexes; ++i)
            state += (i > 1 ? "," : "") + QStringLiteral("[\"К %1\", \"1\", \"\", \"1\", "
                                                         "\"1220\", \"0\"]")
                                              .arg(i)
                                              .toUtf8();
        state += "]}";
        {
            QFile file(store.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(state);
        }

        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        QCOMPARE(w->complexListView->model()->rowCount(), ComplexList::kMaxRows);
        QCOMPARE(cell(w->complexListView, ComplexList::kMaxRows - 1, 1),
                 QStringLiteral("К %1").arg(ComplexList::kMaxRows));
        const QString aside = store.path() + QStringLiteral(".set-aside-") +
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(answers.messages.size(), 1);
        QCOMPARE(answers.messages.first(),
                 ownRu("AutosaveStore",
                       "The work of the last session held %1 complexes; a list takes at most %2, "
                       "so only the first %2 came back and the other %3 were left out. The whole "
                       "of it was set aside as %4.")
                     .arg(complexes)
                     .arg(ComplexList::kMaxRows)
                     .arg(complexes - ComplexList::kMaxRows)
                     .arg(aside));
        QFile whole(aside);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QCOMPARE(whole.readAll(), state);
        // What is kept from now on is what came back.
        w->finishKeepingWork();
        QFile kept(store.path());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(kept.readAll())
                     .object()
                     .value(QStringLiteral("list"))
                     .toArray()
                     .size(),
                 ComplexList::kMaxRows);

        const auto* gauge = w->findChild<DeviceGauge*>(QStringLiteral("deviceGauge"));
        QVERIFY(gauge);
        QCOMPARE(gauge->usage().complexes, DeviceUsage::capacityComplexes() + 1);
        QCOMPARE(gauge->level(), DeviceGauge::Level::Over);
        QVERIFY2(gauge->text().contains(QStringLiteral("≥%1/%2")
                                            .arg(DeviceUsage::capacityComplexes() + 1)
                                            .arg(DeviceUsage::capacityComplexes())),
                 qPrintable(gauge->text()));
        w->close();
    }

    void aDamagedStateFileIsSetAsideWithOneMessage() {
        Workspace workspace;
        QDir().mkpath(link::workspaceFolder());
        const AutosaveStore store(link::workspaceFolder());
        QFile state(store.path());
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write("{\"format\": 1, \"composition\": [{\"id\": \"1220\"");
        state.close();

        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages.first().startsWith(
                     ownRu("zorvane::MainWindow", "The work of the last session could not be "
                                                  "restored; its file was set aside: %1")
                         .section(QStringLiteral("%1"), 0, 0)),
                 qPrintable(answers.messages.first()));
        QCOMPARE(w->complexListView->model()->rowCount(), 0);
        QVERIFY(QFile::exists(store.path() + QStringLiteral(".damaged")));
        w->close();

        // Once set aside, it is not reported again.
        answers.messages.clear();
        auto again = openWindow(workspace);
        QVERIFY(again);
        QVERIFY(answers.messages.isEmpty());
        again->close();
    }

    // The state is written beside the window: a burst of changes ends with the latest on disk,
    // a close right after a change still keeps it, and a write that fails is told once.
    void theLatestStateIsWrittenBesideTheWindow() {
        Workspace workspace;
        QDir().mkpath(link::workspaceFolder());
        const AutosaveStore store(link::workspaceFolder());
        {
            AutosaveWriter writer(store);
            for (int i = 1; i <= 200; ++i) {
                WorkInProgress work;
                work.complexName = QString::number(i);
                writer.submit(std::move(work));
            }
            writer.flush();
            QCOMPARE(store.load()->complexName, QStringLiteral("200"));
            WorkInProgress last;
            last.complexName = QStringLiteral("at the end");
            writer.submit(std::move(last));
        } // the writer's end writes what it was handed
        QCOMPARE(store.load()->complexName, QStringLiteral("at the end"));

        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        typeName(*w, QStringLiteral("Вечер"));
        w->close();
        QCOMPARE(store.load()->complexName, QStringLiteral("Вечер"));

        // A workspace that went away: the failure comes to the window once, however many
        // changes follow.
        answers.messages.clear();
        auto again = openWindow(workspace);
        QVERIFY(again);
        QVERIFY(QDir(link::workspaceFolder()).removeRecursively());
        for (const char* name : {"a", "b", "c"}) {
            typeName(*again, QLatin1String(name));
            again->finishKeepingWork();
        }
        // (Whatever else needs the folder may have its own message.)
        const auto keptWorkMessages = [&] { return answers.messages.filter(store.path()).size(); };
        QTRY_COMPARE(keptWorkMessages(), 1);
        QTest::qWait(50);
        QCOMPARE(keptWorkMessages(), 1);
        again->close();
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--make-changes")
        return makeChangesAndWait(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    AutosaveTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "autosave_test.moc"
