// The write and load dialogs end to end: the main window, the real Gateway process and the
// device emulator program, on loopback, with the moments the dialogs hold a short stage sped up
// (still long enough for the watch below to see each stage).
#include "app/core/device/device_comparison.h"
#include "app/core/device/gateway_client.h"
#include "app/core/journal/device_journal.h"
#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/device/device_comparison_window.h"
#include "app/gui/device/device_gauge.h"
#include "app/gui/device/device_list_transfer.h"
#include "app/gui/device/device_read_dialog.h"
#include "app/gui/device/device_write_dialog.h"
#include "gui/complex_fixture.h"
#include "link/event_wait.h"
#include "link/exchange_file.h"
#include "link/link_protocol.h"

#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

using namespace complex_test;

namespace {

// The window's own texts for a device that is too slow and for what a stopped operation left.
const QString kTooSlow =
    ownRu("GatewayClient", "The device answers too slowly, so the transfer was "
                           "stopped. Check the device and its cable, then try "
                           "again.");
const QString kNothingChanged =
    ownRu("zorvane::DeviceDialog", "Nothing was changed on the device.");
const QString kListKept = ownRu("zorvane::DeviceReadDialog", "The list was not changed.");

// With ZORVANE_SHOTS set to a folder, the dialogs are saved there as pictures to look at.
void shoot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("ZORVANE_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Watches a dialog while its sequence runs and remembers every text its labels showed, and
// the bar's values as a share of its length (in thousandths).
struct Seen {
    QStringList label2;
    QStringList label3;
    QList<int> bar;
    template <typename T> void note(QList<T>& list, const T& value) {
        if (list.isEmpty() || list.last() != value)
            list << value;
    }
    void look(const DeviceDialog* d) {
        note(label2, d->progressLabel->text());
        note(label3, d->outcomeLabel->text());
        const QProgressBar* b = d->progressBar;
        note(bar, int(qint64(b->value() - b->minimum()) * 1000 / (b->maximum() - b->minimum())));
    }
};

// Presses a dialog's button as soon as its sequence runs, at the first stage's end: the dialog
// posts its sequence's start as it is shown, and the click is posted twice over to come after it.
class PressWhenRunning : public QObject {
public:
    explicit PressWhenRunning(QAbstractButton* button) : button_(button) {}
    bool pressed = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !posted_) {
            posted_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            QTest::mouseClick(button_, Qt::LeftButton);
                            pressed = true;
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QAbstractButton* button_;
    bool posted_ = false;
};

} // namespace

class DeviceDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void writesThreeComplexesAndReadsThemBack();
    void aTypedNameGoesToTheDeviceAdapted();
    void writesOverSerial();
    void cancelDuringPreparation();
    void aLateDeviceEndsTheWriteAndKeepsWhatItHeld();
    void progressReachesTheDialogAndCancelStopsTheWrite();
    void cancelStopsTheReadAndKeepsTheList();
    void failuresShowTheirText_data();
    void failuresShowTheirText();
    void checkPassGivesUpAfterTenMismatches();
    void aReadBrokenOffKeepsTheList_data();
    void aReadBrokenOffKeepsTheList();
    void aDeviceThatDoesNotReadAsAListKeepsTheList_data();
    void aDeviceThatDoesNotReadAsAListKeepsTheList();
    void gatewayKilledWhileWritingIsStartedAgain();
    void emptyListDoesNothing();
    void refusedRowsAreNamedAndSkipped();
    void theDemoDeviceKeepsWhatWasWrittenBetweenRuns();
    void aComparisonWithTheDeviceLeavesTheList();
    void aListTheDeviceCannotHoldIsRefused_data();
    void aListTheDeviceCannotHoldIsRefused();
    void theDevicesLimits_data();
    void theDevicesLimits();
    void theGaugeFollowsTheFullerShare();

private:
    QString workspace() const { return link::workspaceFolder(); }
    QString exchangePath() const { return link::exchangeFilePath(workspace()); }
    void startEmulator(const QStringList& args);
    QString console(const QByteArray& command);
    void startGateway();
    void openMain();
    // The window as the program opens it with --demo-device: the build's Gateway from the
    // program's folder, its demo device keeping its memory in the workspace.
    void openDemo();
    void addComplex(const QString& name, const char* ids, const char* pauses, const char* div);
    // The list's rows replaced, as a file or the device would replace them.
    void replaceRows(const QList<ComplexRow>& rows);
    DeviceWriteDialog* writeDialog() {
        return &part<DeviceWriteDialog>(*window_, "deviceWriteDialog");
    }
    DeviceReadDialog* readDialog() { return &part<DeviceReadDialog>(*window_, "deviceReadDialog"); }
    DeviceReadDialog* compareDialog() {
        return &part<DeviceReadDialog>(*window_, "deviceCompareDialog");
    }
    // Clicks the button and runs the dialog it opens until its sequence has ended; `during` is
    // called from the dialog's waits, `after` once it ended. Returns what the labels showed.
    // The test fails when no dialog opens or its sequence does not end.
    template <typename Dialog>
    Seen run(ui::ImageButton* button, Dialog* dialog, std::function<void(Dialog*)> during = {},
             std::function<void(Dialog*)> after = {}) {
        return runFrom([button] { click(button); }, dialog, during, after);
    }
    // The same, the dialog opened by a menu's action.
    template <typename Dialog>
    Seen run(QAction* action, Dialog* dialog, std::function<void(Dialog*)> during = {},
             std::function<void(Dialog*)> after = {}) {
        return runFrom([action] { action->trigger(); }, dialog, during, after);
    }
    template <typename Dialog>
    Seen runFrom(const std::function<void()>& open, Dialog* dialog,
                 std::function<void(Dialog*)> during, std::function<void(Dialog*)> after);
    static QString t(const char* id) { return ru(id); }
    // Between runs, a dialog is not expected: one that opens is counted, fails the test and is
    // closed at once, where a real modal loop would wait for a user until the time-out.
    void refuseDialogs();

    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<Answers> answers_;
    std::unique_ptr<QProcess> emulator_;
    std::unique_ptr<QProcess> gateway_;
    std::unique_ptr<MainWindow> window_;
    int modalRuns_ = 0;
};

void DeviceDialogTest::init() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // as the program has it
    ws_ = std::make_unique<Workspace>();
    answers_ = std::make_unique<Answers>();
    QVERIFY(QDir().mkpath(workspace() + QStringLiteral("ports")));
    // No machine port takes part: every COMn points nowhere unless a test links it.
    for (int n = 1; n <= 100; ++n)
        QVERIFY(QFile::link(ws_->path(QStringLiteral("no-such-tty")),
                            workspace() + QStringLiteral("ports/COM%1").arg(n)));
    modalRuns_ = 0;
    refuseDialogs();
}

void DeviceDialogTest::refuseDialogs() {
    ui::setModalHook([this](QDialog* dialog) {
        ++modalRuns_;
        QTest::qFail(qPrintable(QStringLiteral("a dialog opened: ") + dialog->objectName()),
                     __FILE__, __LINE__);
        return int(QDialog::Rejected);
    });
}

void DeviceDialogTest::cleanup() {
    ui::setModalHook({});
    qunsetenv("ZORVANE_DEVICE_EMULATOR");
    window_.reset();
    for (auto* p : {&gateway_, &emulator_})
        if (*p && (*p)->state() != QProcess::NotRunning) {
            (*p)->kill();
            (*p)->waitForFinished(5000);
        }
    gateway_.reset();
    emulator_.reset();
    answers_.reset();
    ws_.reset(); // and with it any gateway a window started
}

void DeviceDialogTest::startEmulator(const QStringList& args) {
    emulator_ = std::make_unique<QProcess>();
    emulator_->setProcessChannelMode(QProcess::SeparateChannels);
    emulator_->start(kBuild + QStringLiteral("/device-emulator"),
                     QStringList{QStringLiteral("--socket"), ws_->path(QStringLiteral("emu"))} +
                         args);
    QVERIFY(emulator_->waitForStarted(5000));
    // The emulator is serving once it has printed its greeting.
    QByteArray greeting;
    QVERIFY(QTest::qWaitFor(
        [&] {
            greeting += emulator_->readAllStandardOutput();
            return greeting.contains("type help");
        },
        5000));
}

QString DeviceDialogTest::console(const QByteArray& command) {
    emulator_->readAllStandardOutput();
    emulator_->write(command + "\n");
    // Every command of ours ends its answer with a line; "records" with its count.
    const QByteArray end = command.endsWith("records") ? "record(s)\n" : "";
    QByteArray out;
    const QDeadlineTimer deadline(5000);
    do {
        emulator_->waitForReadyRead(100);
        out += emulator_->readAllStandardOutput();
    } while (!out.contains(end) && !deadline.hasExpired());
    return QString::fromUtf8(out);
}

void DeviceDialogTest::startGateway() {
    gateway_ = std::make_unique<QProcess>();
    gateway_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORVANE_DEVICE_EMULATOR"), ws_->path(QStringLiteral("emu")));
    gateway_->setProcessEnvironment(env);
    gateway_->start(kBuild + QStringLiteral("/Gateway"), {});
    QVERIFY(gateway_->waitForStarted(5000));
    QVERIFY(QTest::qWaitFor([&] { return link::gatewayPresent(workspace()); }, 10000));
    QTest::qWait(300); // the gateway takes the device list as it starts
}

void DeviceDialogTest::openMain() {
    window_ = openWindow(*ws_);
    QVERIFY(window_);
    answers_->messages.clear();
}

void DeviceDialogTest::addComplex(const QString& name, const char* ids, const char* pauses,
                                  const char* div) {
    const QStringList idList = QString::fromLatin1(ids).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    replaceRows(listRows(*window_)
                << ComplexRow{name, QString::number(idList.size()), QString(), QLatin1String(div),
                              QLatin1String(ids), QLatin1String(pauses)});
}

void DeviceDialogTest::replaceRows(const QList<ComplexRow>& rows) {
    part<ComplexListEditor>(*window_, "complexListEditor")
        .replaceRows(std::vector<ComplexRow>(rows.begin(), rows.end()));
}

template <typename Dialog>
Seen DeviceDialogTest::runFrom(const std::function<void()>& open, Dialog* dialog,
                               std::function<void(Dialog*)> during,
                               std::function<void(Dialog*)> after) {
    Seen seen;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, dialog, [&] {
        seen.look(dialog);
        if (during && dialog->running())
            during(dialog);
    });
    // The dialog runs in its own modal loop, as in the program; once its sequence has ended
    // the outcome is looked at and the button pressed, which closes it.
    bool opened = false;
    bool ended = false;
    ui::setModalHook([&](QDialog* shown) {
        ++modalRuns_;
        if (shown != dialog) {
            QTest::qFail("another dialog opened", __FILE__, __LINE__);
            return int(QDialog::Rejected);
        }
        opened = true;
        const auto endedConnection = QObject::connect(
            dialog, &Dialog::sequenceEnded, dialog,
            [&] {
                ended = true;
                watch.stop();
                seen.look(dialog);
                if (after)
                    after(dialog);
                if (dialog->isVisible())
                    QTest::mouseClick(dialog->closeButton, Qt::LeftButton);
            },
            Qt::QueuedConnection);
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, dialog, [&] {
            QTest::qFail("the sequence did not end", __FILE__, __LINE__);
            dialog->done(0);
        });
        stuck.start(120000);
        watch.start();
        // The dialog as it opens, before its sequence starts (exec() shows it, which posts the
        // start behind this look).
        QMetaObject::invokeMethod(
            dialog, [&] { seen.look(dialog); }, Qt::QueuedConnection);
        const int result = dialog->exec();
        QObject::disconnect(endedConnection);
        return result;
    });
    open();
    refuseDialogs();
    if (!opened)
        QTest::qFail("the button opened no dialog", __FILE__, __LINE__);
    else if (!ended)
        QTest::qFail("the dialog's sequence did not run to its end", __FILE__, __LINE__);
    return seen;
}

void DeviceDialogTest::writesThreeComplexesAndReadsThemBack() {
    startEmulator({});
    startGateway();
    openMain();
    const QString morning = QStringLiteral("Утро бодрое");
    addComplex(morning, "1220;10001", "5;0", "1");
    addComplex(QStringLiteral("Evening"), "10002", "0", "3");
    addComplex(QStringLiteral("Night"), "1220;10003;10001", "0;2;0", "2");
    const QList<ComplexRow> written = listRows(*window_);
    // The complexes go by as fast as the gateway writes them: a device slow enough to watch.
    console("late 2\nrecords");

    bool shot = false;
    const auto during = [&](DeviceWriteDialog* d) {
        if (!shot && d->progressLabel->text().endsWith(QStringLiteral("[2/3]"))) {
            shot = true;
            shoot(d, "write-during");
        }
    };
    const Seen seen = run<DeviceWriteDialog>(
        window_->writeDeviceButton, writeDialog(), during, [&](DeviceWriteDialog* d) {
            shoot(d, "write-after");
            QVERIFY(d->isVisible()); // stays open on its outcome
            QCOMPARE(d->closeButton->text(), t("8919"));
            QCOMPARE(d->outcomeLabel->text(),
                     t("8923") + QLatin1Char('\n') + t("8909") + QLatin1Char(':'));
            QVERIFY(d->writtenList->isVisible());
            QCOMPARE(d->writtenList->toPlainText(), morning + QStringLiteral("\nEvening\nNight"));
        });
    QVERIFY(!writeDialog()->isVisible());
    for (int i = 1; i <= 3; ++i)
        QVERIFY2(seen.label2.contains(t("8905") + QStringLiteral("...    [%1/3]").arg(i)),
                 qPrintable(seen.label2.join(QLatin1Char('|'))));

    QFile file(exchangePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.contains('\0'));
    QCOMPARE(bytes.count("\r\n"), 6);
    QVERIFY(bytes.contains(QString(QChar(0x11) + morning + QChar(0x12)).toUtf8()));
    const QString records = console("records");
    QVERIFY2(records.contains(QStringLiteral("3 record(s)")), qPrintable(records));

    // Whatever the list holds now is replaced by what the device holds.
    replaceRows({});
    addComplex(QStringLiteral("Other"), "10001", "0", "1");
    bool loadShot = false;
    const auto loading = [&](DeviceReadDialog* d) {
        if (!loadShot && d->progressLabel->text().endsWith(QStringLiteral("[2/3]"))) {
            loadShot = true;
            shoot(d, "load-during");
        }
    };
    run<DeviceReadDialog>(
        window_->readDeviceButton, readDialog(), loading, [&](DeviceReadDialog* d) {
            shoot(d, "load-after");
            QCOMPARE(d->outcomeLabel->text(), t("9037"));
            QCOMPARE(d->progressLabel->text(), t("9035") + QStringLiteral("... [3/3]"));
            QCOMPARE(d->deviceTexts.size(), 3);
        });
    const QList<ComplexRow> list = listRows(*window_);
    QCOMPARE(list.size(), 3);
    // Running times from the local catalogue: Aqua 300 s, the user's programs 200, 181 and
    // 185 s, divided by each complex's divisor, pauses added whole.
    const QString times[] = {"13 " + min() + ". 20 " + sec() + ".", // 300 + 200 + 5 min
                             "1 " + min() + ". ",                   // 181 / 3
                             "7 " + min() + ". 42 " + sec() + "."}; // 150 + 92 + 2 min + 100
    for (int r = 0; r < 3; ++r) {
        ComplexRow expected = written[r];
        expected.time = times[r];
        QCOMPARE(list.at(r), expected);
        QCOMPARE(cell(window_->complexListView, r, 0), QString::number(r + 1));
    }
    QCOMPARE(window_->totalTimeLabel->text(), "22 " + min() + ". 2 " + sec() + ".");
    // The journal names the device as the gateway found it, and what went each way.
    const std::vector<JournalEntry> journal = window_->deviceJournal().entries();
    QCOMPARE(journal.size(), size_t(2));
    const QStringList names{morning, QStringLiteral("Evening"), QStringLiteral("Night")};
    for (const JournalEntry& e : journal) {
        QCOMPARE(e.complexes, names);
        QCOMPARE(e.deviceName, QStringLiteral("Zorvane device emulator"));
        QCOMPARE(e.deviceSerial, QStringLiteral("EMU-0001"));
        QCOMPARE(e.reply, QStringLiteral("1"));
        QCOMPARE(e.totalSeconds, qint64(800 + 60 + 462));
    }
    QCOMPARE(journal[0].operation, JournalEntry::Operation::Read);
    QCOMPARE(journal[0].check, JournalEntry::Check::NotApplicable);
    QCOMPARE(journal[0].replyText, t("9037"));
    QCOMPARE(journal[1].operation, JournalEntry::Operation::Write);
    QCOMPARE(journal[1].check, JournalEntry::Check::Passed);
    QCOMPARE(journal[1].replyText, t("8923"));
    // A read is one step to take back: the list before it returns, and with redo the device's.
    QTRY_VERIFY(window_->undoAction->isEnabled());
    window_->undoAction->trigger();
    QCOMPARE(listRows(*window_).size(), 1);
    QCOMPARE(listRows(*window_).at(0).name, QStringLiteral("Other"));
    window_->redoAction->trigger();
    QCOMPARE(listRows(*window_), list);

    // A second round trip changes nothing: the same names, the same device memory. Its bars
    // start empty, not full from the first, and run once to full over the whole operation.
    const QString memory = console("records");
    const auto runsOnce = [](const QList<int>& bar) {
        QStringList values;
        for (int v : bar)
            values << QString::number(v);
        QVERIFY2(bar.first() == 0 && bar.last() == 1000 && std::is_sorted(bar.begin(), bar.end()),
                 qPrintable(values.join(QLatin1Char(' '))));
    };
    runsOnce(run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog()).bar);
    QCOMPARE(console("records"), memory);
    runsOnce(run<DeviceReadDialog>(window_->readDeviceButton, readDialog()).bar);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(listRows(*window_).at(r).name, written[r].name);
    QVERIFY(answers_->messages.isEmpty());
}

void DeviceDialogTest::aTypedNameGoesToTheDeviceAdapted() {
    startEmulator({});
    startGateway();
    openMain();
    QVERIFY(complex_test::addComplex(*window_, QStringLiteral("Müller Straße"), {{0, kAquaName}}));
    QCOMPARE(window_->complexNameEdit->toolTip(), ComplexListEditor::adaptedNameHint());
    QCOMPARE(listRows(*window_).at(0).name, QStringLiteral("Mueller Strasse"));

    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog());
    QFile file(exchangePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray exchange = file.readAll();
    QVERIFY2(exchange.contains("\x11Mueller Strasse\x12"), exchange.constData());
    replaceRows({});
    run<DeviceReadDialog>(window_->readDeviceButton, readDialog());
    QCOMPARE(listRows(*window_).size(), 1);
    QCOMPARE(listRows(*window_).at(0).name, QStringLiteral("Mueller Strasse"));
    QVERIFY(answers_->messages.isEmpty());
}

void DeviceDialogTest::writesOverSerial() {
    startEmulator({QStringLiteral("--no-hid"), QStringLiteral("--port-link"),
                   workspace() + QStringLiteral("ports/COM3")});
    startGateway();
    openMain();
    addComplex(QStringLiteral("Serial"), "10001", "0", "1");
    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog(), {},
                           [&](DeviceWriteDialog* d) {
                               QCOMPARE(d->outcomeLabel->text(), t("8923") + QLatin1Char('\n') +
                                                                     t("8909") + QLatin1Char(':'));
                               QCOMPARE(d->writtenList->toPlainText(), QStringLiteral("Serial"));
                           });
    // The serial device holds the short form: the name and the steps.
    const QString records = console("serial records");
    QVERIFY2(records.contains(QStringLiteral("{B}Serial{E}T10/200{E}")), qPrintable(records));
}

void DeviceDialogTest::cancelDuringPreparation() {
    startEmulator({});
    startGateway();
    openMain();
    addComplex(QStringLiteral("One"), "10001", "0", "1");
    addComplex(QStringLiteral("Two"), "10002", "0", "1");
    DeviceWriteDialog* dialog = writeDialog();
    PressWhenRunning press(dialog->closeButton);
    dialog->installEventFilter(&press);
    run<DeviceWriteDialog>(window_->writeDeviceButton, dialog, {}, [&](DeviceWriteDialog* d) {
        QVERIFY(press.pressed);
        QVERIFY(d->isVisible()); // the sequence went on to its end
        QCOMPARE(d->progressLabel->text(), t("8920"));
        QCOMPARE(d->outcomeLabel->text(), kNothingChanged);
        QCOMPARE(d->closeButton->text(), t("8919"));
        QVERIFY(d->writtenList->isHidden());
    });
    dialog->removeEventFilter(&press);
    // Nothing went to the gateway.
    const QString records = console("records");
    QVERIFY2(records.contains(QStringLiteral("0 record(s)")), qPrintable(records));
    QVERIFY(!QFile::exists(exchangePath()));
}

void DeviceDialogTest::aLateDeviceEndsTheWriteAndKeepsWhatItHeld() {
    startEmulator({});
    startGateway();
    openMain();
    addComplex(QStringLiteral("Kept"), "10001", "0", "1");
    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog(), {},
                           [&](DeviceWriteDialog* d) { QVERIFY(d->writtenList->isVisible()); });

    // 64 KiB for a device that answers every command 600 ms late: hours at that pace.
    replaceRows({});
    const QByteArray ids = QByteArray("10001;").repeated(201).chopped(1);
    const QByteArray pauses = QByteArray("0;").repeated(201).chopped(1);
    for (int i = 0; i < 12; ++i)
        addComplex(QStringLiteral("C%1").arg(i), ids.constData(), pauses.constData(), "1");
    console("late 600\nrecords");
    run<DeviceWriteDialog>(
        window_->writeDeviceButton, writeDialog(), {}, [&](DeviceWriteDialog* d) {
            QCOMPARE(d->outcomeLabel->text(), kTooSlow + QLatin1Char('\n') + kNothingChanged);
            QCOMPARE(d->closeButton->text(), t("8919"));
            QVERIFY(d->writtenList->isHidden());
        });
    const QString records = console("records");
    QVERIFY2(records.contains(QStringLiteral("0: {B}Kept")) &&
                 records.contains(QStringLiteral("1 record(s)")),
             qPrintable(records));
    QVERIFY(answers_->messages.isEmpty());
}

void DeviceDialogTest::progressReachesTheDialogAndCancelStopsTheWrite() {
    startEmulator({});
    startGateway();
    openMain();
    for (int i = 1; i <= 20; ++i)
        addComplex(QStringLiteral("C%1").arg(i), "10001", "0", "1");
    console("late 5\nrecords"); // a device slow enough to watch
    // What the progress line and bar showed while the gateway wrote, until Cancel at the
    // fourth complex.
    QStringList lines;
    QList<int> values;
    QList<int> maxima;
    bool pressed = false;
    run<DeviceWriteDialog>(
        window_->writeDeviceButton, writeDialog(),
        [&](DeviceWriteDialog* d) {
            const QString line = d->progressLabel->text();
            if (pressed || !line.startsWith(t("8905")))
                return;
            if (lines.isEmpty() || lines.last() != line) {
                lines << line;
                values << d->progressBar->value();
                maxima << d->progressBar->maximum();
            }
            if (line.endsWith(QStringLiteral("[4/20]"))) {
                pressed = true;
                QTest::mouseClick(d->closeButton, Qt::LeftButton);
            }
        },
        [&](DeviceWriteDialog* d) {
            QCOMPARE(d->progressLabel->text(), t("8920"));
            QCOMPARE(d->outcomeLabel->text(),
                     ownRu("zorvane::DeviceDialog",
                           "The device was cleared and holds the first %1 of the %2 complexes.")
                         .arg(3)
                         .arg(20));
            QCOMPARE(d->closeButton->text(), t("8919"));
            QVERIFY(d->writtenList->isHidden());
        });
    QVERIFY(pressed);
    // Each complex as the gateway reached it, the bar following over the load's commands.
    const QStringList expected{
        t("8905") + QStringLiteral("...    [1/20]"), t("8905") + QStringLiteral("...    [2/20]"),
        t("8905") + QStringLiteral("...    [3/20]"), t("8905") + QStringLiteral("...    [4/20]")};
    QCOMPARE(lines, expected);
    for (int i = 1; i < values.size(); ++i) {
        QVERIFY2(values[i] > values[i - 1], qPrintable(QString::number(values[i])));
        QCOMPARE(maxima[i], maxima[0]);
    }
    QVERIFY(maxima[0] > values.last());
    const QString records = console("records");
    QVERIFY2(records.contains(QStringLiteral("2: {B}C3")) &&
                 records.contains(QStringLiteral("3 record(s)")),
             qPrintable(records));
}

void DeviceDialogTest::cancelStopsTheReadAndKeepsTheList() {
    startEmulator({});
    startGateway();
    openMain();
    const QByteArray ids = QByteArray("10001;").repeated(20).chopped(1);
    const QByteArray pauses = QByteArray("0;").repeated(20).chopped(1);
    for (int i = 1; i <= 10; ++i)
        addComplex(QStringLiteral("C%1").arg(i), ids.constData(), pauses.constData(), "1");
    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog(), {},
                           [&](DeviceWriteDialog* d) { QVERIFY(d->writtenList->isVisible()); });

    replaceRows({});
    addComplex(QStringLiteral("Mine"), "10001", "0", "1");
    const QList<ComplexRow> mine = listRows(*window_);
    console("late 5\nrecords");
    bool pressed = false;
    const auto pressAtFour = [&](DeviceReadDialog* d) {
        if (!pressed && d->progressLabel->text() == t("9035") + QStringLiteral("... [4/10]")) {
            pressed = true;
            // The bar follows the gateway's count of records: three of ten are read.
            QCOMPARE(d->progressBar->value() - d->progressBar->minimum(),
                     (d->progressBar->maximum() - d->progressBar->minimum()) * 3 / 10);
            QTest::mouseClick(d->closeButton, Qt::LeftButton);
        }
    };
    const auto stopped = [&](DeviceReadDialog* d) {
        QCOMPARE(d->progressLabel->text(), t("8920"));
        QCOMPARE(d->outcomeLabel->text(), kListKept);
        QVERIFY(d->deviceTexts.isEmpty());
    };
    run<DeviceReadDialog>(window_->readDeviceButton, readDialog(), pressAtFour, stopped);
    QVERIFY(pressed);
    QCOMPARE(listRows(*window_), mine);

    // A comparison stopped the same way compares nothing.
    bool compared = false;
    connect(&part<DeviceListTransfer>(*window_, "deviceTransfer"), &DeviceListTransfer::compared,
            this, [&] { compared = true; });
    pressed = false;
    run<DeviceReadDialog>(window_->compareDeviceAction, compareDialog(), pressAtFour, stopped);
    QVERIFY(pressed);
    QVERIFY(!compared);
    QVERIFY(!part<DeviceComparisonWindow>(*window_, "deviceComparisonWindow").isVisible());
    QCOMPARE(listRows(*window_), mine);
}

void DeviceDialogTest::failuresShowTheirText_data() {
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("code");
    QTest::newRow("no gateway, write") << QByteArray("no gateway") << true << "35887";
    QTest::newRow("no gateway, load") << QByteArray("no gateway") << false << "35887";
    QTest::newRow("no device, write") << QByteArray("unplug") << true << "8902";
    QTest::newRow("no device, load") << QByteArray("unplug") << false << "8902";
    QTest::newRow("empty device") << QByteArray("erase") << false
                                  << QString::fromLatin1(link::kReplyDeviceEmpty);
    QTest::newRow("wrong word") << QByteArray("wrong-word 6") << true << "8922";
    QTest::newRow("unplugged while writing") << QByteArray("unplug-after 4") << true << "8906";
}

void DeviceDialogTest::failuresShowTheirText() {
    QFETCH(QByteArray, fault);
    QFETCH(bool, write);
    QFETCH(QString, code);
    startEmulator({});
    if (fault != "no gateway") {
        console(fault + "\nrecords"); // answered once the fault is in place
        startGateway();
    }
    openMain();
    addComplex(QStringLiteral("Kept"), "10001", "0", "1");
    const ComplexRow before = listRows(*window_).at(0);
    // Without a gateway the user also reads why: the program folder here has none to start.
    // The local channel's own replies are worded by the program, the others by the catalogue.
    const QString expected =
        (ownReplyText(code).isEmpty() ? shippedText(QStringLiteral("1"), code)
                                      : ownReplyText(code)) +
        (fault == "no gateway" ? QStringLiteral("\nGateway could not be started: ") +
                                     ws_->programFolder() + QStringLiteral("/Gateway")
                               : QString());
    const auto outcome = [&](auto* d) {
        QCOMPARE(d->outcomeLabel->text(), expected);
        QCOMPARE(d->closeButton->text(), t("8919"));
        QVERIFY(d->isVisible());
    };
    if (write)
        run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog(), {},
                               [&](DeviceWriteDialog* d) {
                                   outcome(d);
                                   QVERIFY(d->writtenList->isHidden());
                               });
    else
        run<DeviceReadDialog>(window_->readDeviceButton, readDialog(), {},
                              [&](DeviceReadDialog* d) { outcome(d); });
    // A read that brought nothing keeps the user's list.
    QCOMPARE(listRows(*window_), QList<ComplexRow>{before});
    // The journal keeps the failure with its code and text; only a device found is named, and
    // only the read-back's own failure fails the check.
    const std::vector<JournalEntry> journal = window_->deviceJournal().entries();
    QCOMPARE(journal.size(), size_t(1));
    QCOMPARE(journal[0].reply, code);
    QCOMPARE(journal[0].replyText, expected.section(QLatin1Char('\n'), 0, 0));
    QCOMPARE(journal[0].check, code == QLatin1String(link::kReplyVerifyFailed)
                                   ? JournalEntry::Check::Failed
                                   : JournalEntry::Check::NotApplicable);
    const bool found = fault != "no gateway" && fault != "unplug";
    QCOMPARE(journal[0].deviceName, found ? QStringLiteral("Zorvane device emulator") : QString());
}

void DeviceDialogTest::checkPassGivesUpAfterTenMismatches() {
    startEmulator({});
    startGateway();
    openMain();
    addComplex(QStringLiteral("One"), "10001", "0", "1");
    addComplex(QStringLiteral("Two"), "10002", "0", "1");
    console("late 2\nrecords"); // a write slow enough to be seen under way
    // Someone changes the exchange file after the gateway has read it: its third line no
    // longer matches what was written.
    bool changed = false;
    const auto during = [&](DeviceWriteDialog* d) {
        if (!changed && d->progressLabel->text().startsWith(t("8905"))) {
            changed = true;
            QStringList lines = d->deviceTexts;
            lines[2] = QStringLiteral("changed");
            QVERIFY(link::writeTextsForDevice(exchangePath(), lines));
        }
    };
    const Seen seen = run<DeviceWriteDialog>(
        window_->writeDeviceButton, writeDialog(), during, [&](DeviceWriteDialog* d) {
            QCOMPARE(d->progressLabel->text(), t("8906"));
            QCOMPARE(d->outcomeLabel->text(), t("8908") + QStringLiteral("... [2/2]"));
            QCOMPARE(d->closeButton->text(), t("8919"));
            QVERIFY(d->writtenList->isHidden());
        });
    QVERIFY(changed);
}

void DeviceDialogTest::aReadBrokenOffKeepsTheList_data() {
    QTest::addColumn<QByteArray>("unplugAfter");
    // The device goes away after its count and one block, or after three: then the first
    // complex was whole, the others not.
    QTest::newRow("before any complex") << QByteArray("2");
    QTest::newRow("after the first complex") << QByteArray("4");
}

void DeviceDialogTest::aReadBrokenOffKeepsTheList() {
    QFETCH(QByteArray, unplugAfter);
    startEmulator({});
    startGateway();
    openMain();
    addComplex(QStringLiteral("Stored"), "1220;10001", "5;0", "1");
    addComplex(QStringLiteral("Second"), "10002", "0", "1");
    addComplex(QStringLiteral("Third"), "10003;10001", "0;0", "1");
    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog(), {},
                           [&](DeviceWriteDialog* d) { QVERIFY(d->writtenList->isVisible()); });
    QFile written(exchangePath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray exchange = written.readAll();
    written.close();

    console("unplug-after " + unplugAfter + "\nrecords");
    QList<ComplexRow> edited = listRows(*window_);
    edited[0].name = QStringLiteral("Edited");
    replaceRows(edited);
    run<DeviceReadDialog>(window_->readDeviceButton, readDialog(), {}, [&](DeviceReadDialog* d) {
        QCOMPARE(d->outcomeLabel->text(), t("9038"));
        QVERIFY(d->deviceTexts.isEmpty());
    });
    QCOMPARE(listRows(*window_), edited);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), exchange);
    QVERIFY(answers_->messages.isEmpty());
}

void DeviceDialogTest::aDeviceThatDoesNotReadAsAListKeepsTheList_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("gatewayTells");
    // Records without a text: the gateway finds the memory unreadable.
    QTest::newRow("records without text") << QStringList{QString(), QStringLiteral("-")} << true;
    // A record whose text is no complex (a program without its pause): the window finds it so.
    QTest::newRow("a text that is no complex") << QStringList{QStringLiteral("\u0011N\u0012"
                                                                             "1\u0012"
                                                                             "1\u0012\u0011L\u0012"
                                                                             "10001\u0012"),
                                                              QStringLiteral("-")}
                                               << false;
}

void DeviceDialogTest::aDeviceThatDoesNotReadAsAListKeepsTheList() {
    QFETCH(QStringList, stored);
    QFETCH(bool, gatewayTells);
    startEmulator({});
    startGateway();
    // Stored by another caller of the gateway.
    QVERIFY(link::writeTextsForDevice(exchangePath(), stored));
    QCOMPARE(link::requestGateway(workspace(), QLatin1String(link::kFileToDevice)),
             QLatin1String(link::kReplyDone));
    openMain();
    addComplex(QStringLiteral("Kept"), "10001", "0", "1");
    const QList<ComplexRow> before = listRows(*window_);
    const QString unreadable = ownReplyText(QLatin1String(link::kReplyMemoryUnreadable));
    QVERIFY(!unreadable.isEmpty());
    run<DeviceReadDialog>(window_->readDeviceButton, readDialog(), {}, [&](DeviceReadDialog* d) {
        QCOMPARE(d->outcomeLabel->text(), gatewayTells ? unreadable : t("9037"));
    });
    QCOMPARE(listRows(*window_), before);
    QCOMPARE(answers_->messages, gatewayTells ? QStringList() : QStringList{unreadable});
}

void DeviceDialogTest::gatewayKilledWhileWritingIsStartedAgain() {
    startEmulator({});
    startGateway();
    // The window starts its gateway from its own folder, which here is the build's, and the
    // new one takes the same emulated device.
    QVERIFY(QFile::link(kBuild + QStringLiteral("/Gateway"),
                        ws_->programFolder() + QStringLiteral("/Gateway")));
    qputenv("ZORVANE_DEVICE_EMULATOR", ws_->path(QStringLiteral("emu")).toUtf8());
    openMain();
    addComplex(QStringLiteral("Lost"), "1220;10001", "5;0", "1");
    console("late 20\nrecords"); // a write that lasts a while
    // While the window waits on the gateway it handles nothing, so the kill comes from here,
    // once the gateway has cleared the device.
    const qint64 pid = gateway_->processId();
    const QString log = workspace() + QStringLiteral("gateway.log");
    // It gives up when run() does, so that a write that never clears the device fails the test
    // instead of keeping it waiting.
    std::atomic<bool> killed = false;
    std::thread killer([pid, log, &killed] {
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly) &&
                file.readAll().contains("the device was cleared")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                killed = ::kill(pid_t(pid), SIGKILL) == 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    run<DeviceWriteDialog>(
        window_->writeDeviceButton, writeDialog(), {}, [&](DeviceWriteDialog* d) {
            QCOMPARE(d->outcomeLabel->text(),
                     t("35887") + QLatin1Char('\n') +
                         ownRu("zorvane::DeviceWriteDialog",
                               "The device may now hold only part of the list: write the list "
                               "again."));
        });
    killer.join();
    QVERIFY2(killed, "the gateway never cleared the device");

    // The next write starts the gateway again and goes through, the window never restarted.
    console("late 0\nrecords");
    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog(), {},
                           [&](DeviceWriteDialog* d) {
                               QCOMPARE(d->outcomeLabel->text(), t("8923") + QLatin1Char('\n') +
                                                                     t("8909") + QLatin1Char(':'));
                           });
    QVERIFY(console("records").contains(QStringLiteral("1 record(s)")));
    link::closeGateway(workspace());
}

void DeviceDialogTest::emptyListDoesNothing() {
    openMain();
    click(window_->writeDeviceButton);
    QCOMPARE(modalRuns_, 0);
    QVERIFY(answers_->messages.isEmpty());
}

void DeviceDialogTest::refusedRowsAreNamedAndSkipped() {
    openMain();
    addComplex(QStringLiteral("Bad divisor"), "10001", "0", "0");
    addComplex(QStringLiteral("Unknown"), "4321", "0", "1");
    click(window_->writeDeviceButton);
    // Nothing is left to write: the user is told which complexes stay behind, no dialog opens.
    QCOMPARE(modalRuns_, 0);
    QCOMPARE(answers_->messages.size(), 1);
    QVERIFY(answers_->messages.first().contains(QStringLiteral("1 \"Bad divisor\"")));
    QVERIFY(answers_->messages.first().contains(QStringLiteral("2 \"Unknown\"")));

    addComplex(QStringLiteral("Good"), "10001", "0", "1");
    answers_->messages.clear();
    run<DeviceWriteDialog>(
        window_->writeDeviceButton, writeDialog(), {}, [&](DeviceWriteDialog* d) {
            QCOMPARE(d->deviceTexts.size(), 2); // only the good one
            QCOMPARE(d->complexNames, QStringList{QStringLiteral("Good")});
            // No gateway runs here, and none can be started.
            QCOMPARE(d->outcomeLabel->text(),
                     t("35887") + QStringLiteral("\nGateway could not be started: ") +
                         ws_->programFolder() + QStringLiteral("/Gateway"));
        });
    QCOMPARE(modalRuns_, 1);
    QCOMPARE(answers_->messages.size(), 1);
}

void DeviceDialogTest::openDemo() {
    const QString gateway = ws_->programFolder() + QStringLiteral("/Gateway");
    QVERIFY(QFile::exists(gateway) || QFile::link(kBuild + QStringLiteral("/Gateway"), gateway));
    MainWindow::Options demo{ws_->programFolder(), workspace()};
    demo.demoDevice = true;
    window_ = std::make_unique<MainWindow>(demo);
    window_->show();
    QTRY_VERIFY_WITH_TIMEOUT(window_->formShown(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(link::gatewayPresent(workspace()), 10000);
}

void DeviceDialogTest::theDemoDeviceKeepsWhatWasWrittenBetweenRuns() {
    openDemo();
    QCOMPARE(window_->windowTitle(),
             "ZORVANE v.5.7[*]" + ownRu("zorvane::MainWindow", " — demo device"));
    addComplex(QStringLiteral("Утро"), "1220;10001", "5;0", "1");
    addComplex(QStringLiteral("Evening"), "10002", "0", "3");
    const QList<ComplexRow> written = listRows(*window_);
    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog(), {},
                           [&](DeviceWriteDialog* d) {
                               QCOMPARE(d->outcomeLabel->text(), t("8923") + QLatin1Char('\n') +
                                                                     t("8909") + QLatin1Char(':'));
                           });

    // Everything closed; the next start reads back what the demo device holds.
    window_->close();
    window_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!link::gatewayPresent(workspace()), 10000);
    QVERIFY(QFile::exists(workspace() + QStringLiteral("demo-device.bin")));
    openDemo();
    run<DeviceReadDialog>(window_->readDeviceButton, readDialog(), {}, [&](DeviceReadDialog* d) {
        QCOMPARE(d->outcomeLabel->text(), t("9037"));
    });
    const QList<ComplexRow> list = listRows(*window_);
    QCOMPARE(list.size(), 2);
    for (int r = 0; r < 2; ++r) {
        QCOMPARE(list.at(r).name, written[r].name);
        QCOMPARE(list.at(r).ids, written[r].ids);
        QCOMPARE(list.at(r).pauses, written[r].pauses);
        QCOMPARE(list.at(r).divisor, written[r].divisor);
    }
    window_->close();
    QTRY_VERIFY_WITH_TIMEOUT(!link::gatewayPresent(workspace()), 10000);
}

void DeviceDialogTest::aComparisonWithTheDeviceLeavesTheList() {
    openDemo();
    addComplex(QStringLiteral("Утро"), "1220;10001", "5;0", "1");
    addComplex(QStringLiteral("Evening"), "10002", "0", "1");
    addComplex(QStringLiteral("Night"), "1220;10003", "0;2", "1");
    const QString file = ws_->path(QStringLiteral("list.csv"));
    answers_->fileToChoose = file;
    click(window_->saveListButton);
    using Verdict = ComplexComparison::Verdict;
    std::optional<DeviceComparison> outcome;
    connect(&part<DeviceListTransfer>(*window_, "deviceTransfer"), &DeviceListTransfer::compared,
            this, [&](const DeviceComparison& c) { outcome = c; });

    // The device is still empty: the dialog says so, and the whole list is only in the list.
    run<DeviceReadDialog>(
        window_->compareDeviceAction, compareDialog(), {}, [&](DeviceReadDialog* d) {
            QCOMPARE(d->outcomeLabel->text(),
                     ownRu("GatewayClient", "The device holds no complexes. Your list was "
                                            "kept as it is."));
        });
    QVERIFY(outcome);
    QCOMPARE(outcome->count(Verdict::OnlyInList), 3);
    QCOMPARE(outcome->complexes.size(), size_t(3));

    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog());

    // An edit after the write, not saved: the second complex runs in half the time.
    QVERIFY(menuOnRow(*window_, 1, window_->divideByTwoAction));
    const QList<ComplexRow> list = listRows(*window_);
    QCOMPARE(list.at(1).divisor, QStringLiteral("2"));
    const auto fileBytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray saved = fileBytes();
    QVERIFY(!saved.isEmpty());
    QTRY_VERIFY(window_->isWindowModified()); // the edit's step, taken after its event
    const QString title = window_->windowTitle();
    const QString undo = window_->undoAction->text();
    QVERIFY(window_->undoAction->isEnabled());
    QVERIFY(!window_->redoAction->isEnabled());

    outcome.reset();
    QVERIFY(window_->compareDeviceAction->isEnabled());
    run<DeviceReadDialog>(window_->compareDeviceAction, compareDialog(), {},
                          [&](DeviceReadDialog* d) {
                              QCOMPARE(d->outcomeLabel->text(), t("9037"));
                              QVERIFY(d->windowTitle() != readDialog()->windowTitle());
                          });

    // The list, its file, its history and its change mark are as they were (also once what a
    // change would have left for the next pass of the event loop is done).
    QCoreApplication::processEvents();
    QCOMPARE(listRows(*window_), list);
    QCOMPARE(fileBytes(), saved);
    QCOMPARE(window_->windowTitle(), title);
    QVERIFY(window_->isWindowModified());
    QCOMPARE(window_->undoAction->text(), undo);
    QVERIFY(!window_->redoAction->isEnabled());

    // The edited complex differs by its divisor alone; the other two are the same.
    QVERIFY(outcome);
    QCOMPARE(outcome->complexes.size(), size_t(3));
    const Verdict verdicts[] = {Verdict::Same, Verdict::Different, Verdict::Same};
    for (int r = 0; r < 3; ++r) {
        const ComplexComparison& c = outcome->complexes.at(size_t(r));
        QCOMPARE(c.verdict, verdicts[r]);
        QCOMPARE(c.listRow, r);
        QCOMPARE(c.deviceRecord, r);
        QCOMPARE(c.deviceName, list.at(r).name); // decoded as the read decodes it
    }
    const ComplexComparison& edited = outcome->complexes.at(1);
    QVERIFY(edited.divisorDiffers && !edited.nameDiffers && edited.pausesDiffering.isEmpty() &&
            edited.programsDiffering.isEmpty());
    QCOMPARE(edited.listDivisor, QStringLiteral("2"));
    QCOMPARE(edited.deviceDivisor, QStringLiteral("1"));

    // The window shows it row by row, with the counts below.
    auto& shown = part<DeviceComparisonWindow>(*window_, "deviceComparisonWindow");
    QVERIFY(shown.isVisible());
    shoot(&shown, "comparison");
    auto* table = shown.findChild<QTableWidget*>(QStringLiteral("comparisonTable"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const ComplexComparison& c = outcome->complexes.at(size_t(r));
        const QStringList cells = {QString::number(r + 1),
                                   list.at(r).name,
                                   QString::number(r + 1),
                                   list.at(r).name,
                                   ComparisonWords::verdict(c.verdict),
                                   ComparisonWords::differences(c)};
        for (int col = 0; col < table->columnCount(); ++col)
            QCOMPARE(table->item(r, col)->text(), cells.at(col));
    }
    QVERIFY(!table->item(1, 5)->text().isEmpty());
    QVERIFY(table->item(1, 0)->background() != table->item(0, 0)->background());
    QCOMPARE(shown.findChild<QLabel*>(QStringLiteral("comparisonSummary"))->text(),
             ComparisonWords::summary(*outcome));

    // With an empty list, everything is only on the device.
    replaceRows({});
    QVERIFY(window_->compareDeviceAction->isEnabled());
    outcome.reset();
    run<DeviceReadDialog>(window_->compareDeviceAction, compareDialog());
    QVERIFY(outcome);
    QCOMPARE(outcome->count(Verdict::OnlyOnDevice), 3);
    QCOMPARE(table->rowCount(), 3);
    QVERIFY(listRows(*window_).isEmpty());
    QVERIFY(answers_->messages.isEmpty());
    window_->close();
    QTRY_VERIFY_WITH_TIMEOUT(!link::gatewayPresent(workspace()), 10000);
}

void DeviceDialogTest::aListTheDeviceCannotHoldIsRefused_data() {
    QTest::addColumn<int>("complexes");
    QTest::addColumn<int>("programs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("gauge");
    // A complex "Cn" of one user program "Мой тест" (one step of 10 Hz, 200 s) is the text
    // B Cn 0 1 0 1 0 B Мой тест 0 10001;0 0 T10/200; 0 (B the block mark, 0 a field end): 33
    // characters and the name, a byte each, plus a 4-byte head, padded to even. C0-C9: 40
    // bytes, C10-C99: 40, C100-C255: 42; 10,552 bytes in all (10.3 KB).
    QTest::newRow("256 complexes")
        << 256 << 1
        << ownRu("zorvane::DeviceListTransfer", "The device holds at most %1 complexes; the list "
                                                "has %2. Remove some and write again.")
               .arg(255)
               .arg(256)
        << QStringLiteral("10,3/64 КБ · 256/255");
    // With 201 programs: 27 bytes each, the count "201", the head: 5,442 bytes a complex
    // (C0-C12 alike), 70,746 in all (69.1 KB).
    QTest::newRow("70 KB") << 13 << 201
                           << ownRu("zorvane::DeviceListTransfer",
                                    "The list needs %1 bytes; the device holds %2. Remove some "
                                    "complexes and write again.")
                                  .arg(70746)
                                  .arg(65536)
                           << QStringLiteral("69,1/64 КБ · 13/255");
}

void DeviceDialogTest::aListTheDeviceCannotHoldIsRefused() {
    QFETCH(int, complexes);
    QFETCH(int, programs);
    QFETCH(QString, message);
    QFETCH(QString, gauge);
    openMain();
    const QByteArray ids = QByteArray("10001;").repeated(programs).chopped(1);
    const QByteArray pauses = QByteArray("0;").repeated(programs).chopped(1);
    for (int i = 0; i < complexes; ++i)
        addComplex(QStringLiteral("C%1").arg(i), ids.constData(), pauses.constData(), "1");
    const auto* meter = window_->findChild<DeviceGauge*>(QStringLiteral("deviceGauge"));
    QVERIFY(meter);
    QCOMPARE(meter->text(), gauge);
    QCOMPARE(meter->level(), DeviceGauge::Level::Over);

    click(window_->writeDeviceButton);
    QCOMPARE(modalRuns_, 0);
    QCOMPARE(answers_->messages, QStringList{message});
}

void DeviceDialogTest::theDevicesLimits_data() {
    QTest::addColumn<int>("complexes");
    QTest::addColumn<int>("bytes"); // 0: complexes of one program each, as they come
    QTest::addColumn<bool>("fits");
    QTest::newRow("254 complexes") << 254 << 0 << true;
    QTest::newRow("255 complexes") << 255 << 0 << true;
    QTest::newRow("256 complexes") << 256 << 0 << false;
    QTest::newRow("65,534 bytes") << 13 << 65534 << true;
    QTest::newRow("65,536 bytes") << 13 << 65536 << true;
    QTest::newRow("65,538 bytes") << 13 << 65538 << false;
}

void DeviceDialogTest::theDevicesLimits() {
    QFETCH(int, complexes);
    QFETCH(int, bytes);
    QFETCH(bool, fits);
    startEmulator({});
    startGateway();
    openMain();
    const auto* meter = window_->findChild<DeviceGauge*>(QStringLiteral("deviceGauge"));
    QVERIFY(meter);
    QList<ComplexRow> rows;
    const auto complex = [](const QString& name, int programs) {
        return ComplexRow{name,
                          QString::number(programs),
                          QString(),
                          QStringLiteral("1"),
                          QStringLiteral("10001;").repeated(programs).chopped(1),
                          QStringLiteral("0;").repeated(programs).chopped(1)};
    };
    if (bytes == 0) {
        for (int i = 0; i < complexes; ++i)
            rows << complex(QStringLiteral("C%1").arg(i), 1);
        replaceRows(rows);
    } else {
        // Twelve complexes of 201 programs, and a last one whose name makes up the rest: its
        // name takes a byte a letter, records round up to an even size.
        for (int i = 0; i < complexes - 1; ++i)
            rows << complex(QStringLiteral("C%1").arg(i), 201);
        qsizetype length = 1;
        for (int tries = 0; tries < 5; ++tries) {
            replaceRows(rows + QList<ComplexRow>{complex(QString(length, QLatin1Char('n')), 7)});
            if (meter->usage().bytes == bytes)
                break;
            length = std::max<qsizetype>(1, length + bytes - meter->usage().bytes);
        }
        QCOMPARE(meter->usage().bytes, qsizetype(bytes));
    }
    QCOMPARE(meter->usage().complexes, qsizetype(complexes));
    QCOMPARE(meter->level() == DeviceGauge::Level::Over, !fits);

    if (!fits) {
        click(window_->writeDeviceButton);
        QCOMPARE(modalRuns_, 0);
        QCOMPARE(answers_->messages.size(), 1);
        return;
    }
    // The window lets it through, and so does the gateway: the device holds all of it.
    run<DeviceWriteDialog>(window_->writeDeviceButton, writeDialog(), {},
                           [&](DeviceWriteDialog* d) {
                               QCOMPARE(d->outcomeLabel->text(), t("8923") + QLatin1Char('\n') +
                                                                     t("8909") + QLatin1Char(':'));
                           });
    const QString records = console("records");
    QVERIFY2(records.contains(QStringLiteral("\n%1 record(s)").arg(complexes)),
             qPrintable(records.right(200)));
    QVERIFY(answers_->messages.isEmpty());
}

void DeviceDialogTest::theGaugeFollowsTheFullerShare() {
    openMain();
    // 254 complexes of a few dozen bytes: the count is nearly at its limit, the bytes are not.
    QList<ComplexRow> rows;
    for (int i = 0; i < 254; ++i)
        rows << ComplexRow{
            QStringLiteral("C%1").arg(i), QStringLiteral("1"),     QString(),
            QStringLiteral("1"),          QStringLiteral("10001"), QStringLiteral("0")};
    replaceRows(rows);
    auto* meter = window_->findChild<DeviceGauge*>(QStringLiteral("deviceGauge"));
    QVERIFY(meter);
    QVERIFY(meter->usage().bytes < DeviceUsage::capacityBytes() / 4);
    QCOMPARE(meter->level(), DeviceGauge::Level::Near);
    // The bar as drawn: filled nearly to its end, in the warning colour.
    const QImage drawn = meter->grab().toImage();
    const QColor nearEnd = drawn.pixelColor(drawn.width() * 97 / 100, 2);
    QCOMPARE(nearEnd.rgb(), QColor(0xF0, 0xA8, 0x30).rgb());
}

QTEST_MAIN(DeviceDialogTest)
#include "device_dialog_test.moc"
