// The session view as the user meets it: opened from the button beside the list on the selected
// complex or the whole list, its totals against the list's, the steps told on hover, and the
// sheet printed or saved as PDF, one page per complex.

#include "complex_fixture.h"

#include "app/gui/session/session_chart.h"
#include "app/gui/session/session_dialog.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QToolTip>

#include <functional>

using namespace complex_test;

namespace {

// The fixture's names are converted from UTF-8 once here. They are matched against tree items,
// timeline programs and the text read back from PDFs.
const QString kMineName = QString::fromUtf8(kMine.name);
const QString kShort1Name = QString::fromUtf8(kShort1.name);
const QString kShort2Name = QString::fromUtf8(kShort2.name);

// Text of a PDF, page by page, as poppler reads it; no-break spaces read as spaces.
QStringList pdfPages(const QString& file) {
    // pdftotext is run as a separate process. With "-" as the last argument it writes the text to
    // standard output, which is read below.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // A timeout or a failure gives a one-element list holding a marker text. Page counts and
    // content checks then fail with that marker in their message.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("pdftotext failed")};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // No-break spaces are turned into plain spaces, so expected texts built with ordinary spaces
    // can match.
    text.replace(QChar(0xA0), QLatin1Char(' '));
    // Pages are separated by form feeds. A trailing empty piece after the last form feed is
    // dropped, so the list length equals the page count.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The pages of a PDF as pictures: how many, and for each the share of pixels that are not
// white.
QList<double> inkedShareOfPages(const QString& file, const QString& folder) {
    // pdftoppm writes one PNG per page, with names starting with this prefix. A resolution of 40
    // dpi keeps the pictures small enough to scan pixel by pixel.
    const QString prefix = folder + QStringLiteral("/page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), file, prefix});
    // A failure gives an empty list, so any check on the page count fails.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QList<double> shares;
    // Every page*.png in the folder is counted, sorted by name. This is why each PDF gets its own
    // folder, so pages of another file are never mixed in.
    const QStringList pictures =
        QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : pictures) {
        const QImage page(folder + QLatin1Char('/') + name);
        qint64 inked = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (QColor(page.pixel(x, y)).lightness() < 200)
                    ++inked;
        // A picture that failed to load counts as 0, a blank page, so the check for more than 1%
        // ink fails.
        shares << (page.isNull() ? 0.0 : double(inked) / (double(page.width()) * page.height()));
    }
    return shares;
}

} // namespace

// init gives each test a new Session and points w_ at its window, and cleanup tears both down.
// Helpers such as openSession and dialog work through w_.
class SessionViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Session> session_;
    // w_ is borrowed and never owned. It points into session_, or into a window a test opens
    // itself, and is set to null before either goes away.
    MainWindow* w_ = nullptr;
    // Answers the printer's dialog while the view is open.
    std::function<int(QDialog*)> printDialog_;

    SessionDialog& dialog() { return part<SessionDialog>(*w_, "sessionDialog"); }

    // "Утро": Аква (300 s) and Мой тест (200 s), a minute of pause after each, divided by 2:
    // 150 + 60 + 100 + 60 = 370 s. "Вечер": the two short programs (181 s, 185 s) without
    // pauses, divided by 3: 60 + 61 = 121 s.
    bool makeList(MainWindow& w) {
        // The first two programs go into the complex being built, and a pause of 1 is chosen on
        // row 0. Then the complex is named and added. The first step that fails makes the whole
        // list fail.
        if (!addProgram(w, 0, kAquaName) || !addProgram(w, 3, kMineName) ||
            !choosePause(w, 0, QStringLiteral("1")))
            return false;
        typeName(w, QStringLiteral("Утро"));
        click(w.addComplexButton);
        if (!addComplex(w, QStringLiteral("Вечер"), {{3, kShort1Name}, {3, kShort2Name}}))
            return false;
        // The divisors are set from each row's menu, by two on row 0 and by three on row 1. These
        // are the divisions the totals in the comment above rely on.
        return menuOnRow(w, 0, w.divideByTwoAction) && menuOnRow(w, 1, w.divideByThreeAction);
    }

    // Clicks the session button; `inside` runs while the view is open and shown. A view that
    // does not come on screen fails the test, and `inside` runs all the same.
    bool openSession(const std::function<void(SessionDialog&)>& inside) {
        // This flag is set only when a session view appears. An empty list, where no view opens,
        // therefore returns false.
        bool opened = false;
        ui::setModalHook([&](QDialog* d) {
            if (auto* view = qobject_cast<SessionDialog*>(d)) {
                opened = true;
                view->show();
                // A view that never comes on screen is recorded as a failure, but inside still
                // runs so the test can continue to its end.
                if (!QTest::qWaitForWindowExposed(view))
                    QTest::qFail("the session view was not shown", __FILE__, __LINE__);
                inside(*view);
                view->hide();
                return int(QDialog::Accepted);
            }
            // Any other modal dialog opened meanwhile, such as the printer's, goes to
            // printDialog_, or is rejected when that is empty.
            return printDialog_ ? printDialog_(d) : int(QDialog::Rejected);
        });
        click(w_->sessionButton);
        // The hook is cleared right after the click because it captures this call's locals by
        // reference.
        ui::setModalHook({});
        return opened;
    }

private Q_SLOTS:
    // cleanup runs first, so state left by an earlier test that stopped early is gone. The clock
    // is fixed so that suggested file names and the date on the sheet can be predicted.
    void init() {
        cleanup();
        session_ = std::make_unique<Session>();
        w_ = session_->window.get();
        QVERIFY(w_);
        dialog().setClock([] { return QDate(2024, 5, 17); });
    }
    // The hook and printDialog_ are cleared before the session is destroyed, since they may
    // capture test locals. w_ is set to null before the window it points into goes away.
    void cleanup() {
        ui::setModalHook({});
        printDialog_ = {};
        w_ = nullptr;
        session_.reset();
    }

    // The scope box lists one entry per complex and then the whole list, so with two complexes
    // index 2 is the whole list.
    void opensOnTheSelectedComplexOrTheWholeList() {
        // Beside the list, clear of every other control, with its picture and tip.
        const QRect button = w_->sessionButton->geometry();
        QVERIFY(w_->sessionButton->isVisible());
        QVERIFY(!w_->sessionButton->picture().isNull());
        QCOMPARE(w_->sessionButton->toolTip(),
                 ownRu("SessionTimeline", "Session: the timeline of the selected complex or of the "
                                          "whole list, to print or to save as PDF"));
        for (QWidget* other : w_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != w_->sessionButton && other->isVisible())
                QVERIFY2(!other->geometry().intersects(button), qPrintable(other->objectName()));
        // An empty list has no session to show.
        QVERIFY(!openSession([](SessionDialog&) {}));

        QVERIFY(makeList(*w_));
        QTableView* list = w_->complexListView;
        // 370 s is 6 min 10 s, 121 s is 2 min 1 s, and their sum of 491 s is 8 min 11 s, the total
        // under the list.
        QCOMPARE(cell(list, 0, 3), "6 " + min() + ". 10 " + sec() + ".");
        QCOMPARE(cell(list, 1, 3), "2 " + min() + ". 1 " + sec() + ".");
        QCOMPARE(w_->totalTimeLabel->text(), "8 " + min() + ". 11 " + sec() + ".");

        // The second row is selected, so the view must open with scope index 1, the evening
        // complex.
        clickRow(list, 1);
        QStringList scopes;
        int chosen = -1;
        QString oneSummary;
        QString listSummary;
        qint64 oneSeconds = 0;
        qint64 listSeconds = 0;
        QStringList programs;
        QVERIFY(openSession([&](SessionDialog& view) {
            for (int i = 0; i < view.scopeBox->count(); ++i)
                scopes << view.scopeBox->itemText(i);
            chosen = view.scopeBox->currentIndex();
            oneSummary = view.summaryLabel->text();
            oneSeconds = view.chart->timeline().seconds;
            for (const auto& program : view.chart->timeline().complexes.at(0).programs)
                programs << program.name;
            // Switching to index 2 makes the summary and the chart cover the whole list; both are
            // read again afterwards.
            view.scopeBox->setCurrentIndex(2);
            listSummary = view.summaryLabel->text();
            listSeconds = view.chart->timeline().seconds;
        }));
        QCOMPARE(scopes, (QStringList{QStringLiteral("1. Утро"), QStringLiteral("2. Вечер"),
                                      ownRu("SessionTimeline", "Whole list")}));
        QCOMPARE(chosen, 1);
        QCOMPARE(programs, (QStringList{kShort1Name, kShort2Name}));
        // The view's totals are the list's times, to the second.
        QCOMPARE(oneSeconds, 121);
        QCOMPARE(oneSummary,
                 ownRu("SessionTimeline", "Total: %1").arg(cell(list, 1, 3)) + "     " +
                     ownRu("SessionTimeline", "Time divisor: %1").arg(QStringLiteral("3")));
        // 370 + 121 = 491 s. The whole-list summary carries no divisor part, because each complex
        // has its own divisor.
        QCOMPARE(listSeconds, 491);
        QCOMPARE(listSummary,
                 ownRu("SessionTimeline", "Total: %1").arg(w_->totalTimeLabel->text()));
        QVERIFY(session_->answers.messages.isEmpty());
    }

    void hoverTellsFrequencyDurationAndStart() {
        QVERIFY(makeList(*w_));
        clickRow(w_->complexListView, 0);
        QString onMine;
        QString onAqua;
        bool tipInPause = true;
        const SessionTimeline::Step* hoveredInPause = nullptr;
        QVERIFY(openSession([&](SessionDialog& view) {
            QVERIFY(view.windowHandle()); // the pointer moves through the shown window
            SessionChart* chart = view.chart;
            const auto& programs = chart->timeline().complexes.at(0).programs;
            // Through the dialog's window, as the platform delivers a pointer that moves.
            const auto hover = [&](const SessionTimeline::Step& step) {
                // The step's point is in chart coordinates. It is mapped into the dialog, because
                // the move is delivered to the dialog's window.
                QTest::mouseMove(view.windowHandle(), chart->mapTo(&view, chart->stepPoint(step)));
            };
            // Programs 1 and 0 are Мой тест and Аква. Their first steps are hovered in that order.
            hover(programs.at(1).steps.at(0));
            QTRY_VERIFY(QToolTip::isVisible());
            onMine = QToolTip::text();
            hover(programs.at(0).steps.at(0));
            // The first line of the tip is polled, since right after the move the tip can still
            // show the previous step's text.
            QTRY_COMPARE(QToolTip::text().section(QLatin1Char('\n'), 0, 0),
                         "42 " + ownRu("SessionTimeline", "Hz"));
            onAqua = QToolTip::text();
            // Seconds 150 to 209 are the pause after Аква.
            hover({QString(), 42, 170, 20});
            // In a pause the tip must go away, and the chart must report no hovered step.
            QTRY_VERIFY(!QToolTip::isVisible());
            tipInPause = QToolTip::isVisible();
            hoveredInPause = chart->hoveredStep();
        }));
        // Мой тест: 200 s halved, after Аква's 150 s and a minute of pause.
        QCOMPARE(
            onMine,
            "10 " + ownRu("SessionTimeline", "Hz") + "\n" +
                ownRu("SessionTimeline", "Duration: %1").arg("1 " + min() + ". 40 " + sec() + ".") +
                "\n" +
                ownRu("SessionTimeline", "Start: %1").arg("3 " + min() + ". 30 " + sec() + "."));
        // Аква starts at the very beginning, shown as "0 min." with no seconds part.
        QCOMPARE(
            onAqua,
            "42 " + ownRu("SessionTimeline", "Hz") + "\n" +
                ownRu("SessionTimeline", "Duration: %1").arg("2 " + min() + ". 30 " + sec() + ".") +
                "\n" + ownRu("SessionTimeline", "Start: %1").arg("0 " + min() + ". "));
        QVERIFY(!tipInPause);
        QVERIFY(!hoveredInPause);
    }

    void sheetHasAPagePerComplex() {
        QVERIFY(makeList(*w_));
        clickRow(w_->complexListView, 0);
        QTemporaryDir out;
        const QString whole = out.path() + QStringLiteral("/whole.pdf");
        const QString one = out.path() + QStringLiteral("/one.pdf");
        QVERIFY(openSession([&](SessionDialog& view) {
            QVERIFY(view.printButton->menu()->actions().contains(view.saveAsPdfAction));
            // The path is set just before each save is triggered, so each save writes its own
            // file.
            session_->answers.fileToChoose = one;
            view.saveAsPdfAction->trigger();
            view.scopeBox->setCurrentIndex(2);
            session_->answers.fileToChoose = whole;
            view.saveAsPdfAction->trigger();
        }));
        QVERIFY(session_->answers.messages.isEmpty());
        // Each save opened its own file dialog, and both were recorded. The first was for one
        // complex and is named after it; the second was for the whole list.
        QCOMPARE(session_->answers.dialogs.size(), 2);
        QCOMPARE(session_->answers.dialogs[0].suggestedName, QStringLiteral("Утро 2024-05-17.pdf"));
        QCOMPARE(session_->answers.dialogs[1].suggestedName,
                 ownRu("SessionTimeline", "Session") + " 2024-05-17.pdf");
        QCOMPARE(session_->answers.dialogs[1].defaultSuffix, QStringLiteral("pdf"));

        QDir(out.path()).mkdir(QStringLiteral("one"));
        // Each PDF is rendered into its own folder, so inkedShareOfPages counts only that file's
        // pages.
        const QList<double> onePage = inkedShareOfPages(one, out.path() + QStringLiteral("/one"));
        QCOMPARE(onePage.size(), 1);
        // More than 1% of non-white pixels means the page was actually drawn on, not left blank.
        QVERIFY2(onePage[0] > 0.01, qPrintable(QString::number(onePage[0])));

        QDir(out.path()).mkdir(QStringLiteral("whole"));
        const QList<double> pages = inkedShareOfPages(whole, out.path() + QStringLiteral("/whole"));
        QCOMPARE(pages.size(), 2);
        for (const double share : pages)
            QVERIFY2(share > 0.01, qPrintable(QString::number(share)));

        const QStringList text = pdfPages(whole);
        QCOMPARE(text.size(), 2);
        // The expected date uses the default locale's short format, the same as the sheet prints
        // it.
        const QString date = QLocale().toString(QDate(2024, 5, 17), QLocale::ShortFormat);
        const QStringList first{
            QStringLiteral("Утро"),
            ownRu("SessionTimeline", "Date: %1").arg(date),
            ownRu("SessionTimeline", "Time divisor: %1").arg(QStringLiteral("2")),
            ownRu("SessionTimeline", "Total: %1").arg("6 " + min() + ". 10 " + sec() + "."),
            kAquaName,
            kMineName,
            "42 " + ownRu("SessionTimeline", "Hz"),
            "2 " + min() + ". 30 " + sec() + "."};
        for (const QString& expected : first)
            QVERIFY2(text[0].contains(expected), qPrintable(expected + " not in\n" + text[0]));
        const QStringList second{
            QStringLiteral("Вечер"),
            ownRu("SessionTimeline", "Time divisor: %1").arg(QStringLiteral("3")),
            ownRu("SessionTimeline", "Total: %1").arg("2 " + min() + ". 1 " + sec() + "."),
            kShort1Name, kShort2Name};
        for (const QString& expected : second)
            QVERIFY2(text[1].contains(expected), qPrintable(expected + " not in\n" + text[1]));
        // The second page covers only the evening complex, so the morning's program must not show
        // up on it.
        QVERIFY(!text[1].contains(kAquaName));
        QCOMPARE(pdfPages(one).size(), 1);
    }

    void printsThroughThePrinterDialog() {
        QVERIFY(makeList(*w_));
        clickRow(w_->complexListView, 0);
        QTemporaryDir out;
        const QString printed = out.path() + QStringLiteral("/printed.pdf");
        int printDialogs = 0;
        QVERIFY(openSession([&](SessionDialog& view) {
            QVERIFY(view.printButton->menu()->actions().contains(view.printAction));
            // Cancelled: nothing is printed.
            printDialog_ = [&](QDialog*) {
                ++printDialogs;
                return int(QDialog::Rejected);
            };
            view.printAction->trigger();
            QVERIFY(!QFile::exists(printed));
            // Accepted with the printer turned into a PDF file, as the dialog's file choice does.
            printDialog_ = [&](QDialog* d) {
                ++printDialogs;
                auto* printDialog = qobject_cast<QPrintDialog*>(d);
                if (!printDialog)
                    return int(QDialog::Rejected);
                // The printer is turned into a PDF writer, so the printed output can be inspected
                // just like a saved sheet.
                printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                printDialog->printer()->setOutputFileName(printed);
                return int(QDialog::Accepted);
            };
            view.printAction->trigger();
        }));
        // One printer dialog was opened for each of the two triggers.
        QCOMPARE(printDialogs, 2);
        QVERIFY(session_->answers.messages.isEmpty());
        QDir(out.path()).mkdir(QStringLiteral("pages"));
        const QList<double> pages =
            inkedShareOfPages(printed, out.path() + QStringLiteral("/pages"));
        // Row 0 was selected, so only that complex is printed: one page, and it carries its name.
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0] > 0.01);
        QVERIFY(pdfPages(printed).value(0).contains(QStringLiteral("Утро")));
    }

    void aFileThatCannotBeWrittenIsTold() {
        QVERIFY(makeList(*w_));
        // The path lies in a folder that does not exist, so writing the PDF must fail.
        const QString nowhere = QStringLiteral("/nonexistent-folder/sheet.pdf");
        QVERIFY(openSession([&](SessionDialog& view) {
            session_->answers.fileToChoose = nowhere;
            view.saveAsPdfAction->trigger();
            // Cancelling the file dialog writes nothing and says nothing.
            session_->answers.fileToChoose.clear();
            view.saveAsPdfAction->trigger();
        }));
        // There is exactly one message, from the failed write. The cancelled second save adds
        // none.
        QCOMPARE(session_->answers.messages,
                 QStringList{
                     ownRu("SessionTimeline", "The file %1 could not be written.").arg(nowhere)});
    }

    // Each row is a catalogue language id, the same kind of id Workspace takes.
    void speaksEveryShippedLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Russian") << QStringLiteral("1");
        QTest::newRow("English") << QStringLiteral("2");
        QTest::newRow("German") << QStringLiteral("3");
    }
    void speaksEveryShippedLanguage() {
        QFETCH(QString, language);
        // This test does not use session_; it opens its own window in the row's language. w_
        // points at that window, so openSession works with it.
        cleanup();
        Workspace workspace(language);
        Answers answers;
        const std::unique_ptr<MainWindow> window = openWindow(workspace);
        QVERIFY(window);
        w_ = window.get();
        const auto t = [&](const char* id) { return shippedText(language, QLatin1String(id)); };
        const auto own = [&](const char* source) {
            return ownText(language, "SessionTimeline", source);
        };
        // The test's own program, named in each language by the fixture.
        const QString aqua = language == QStringLiteral("1") ? kAquaName : QStringLiteral("Aqua");

        // A search by frequency names its unit in the language.
        w_->searchEdit->setFocus();
        // Typing a number followed by a space makes the search find programs by frequency. The
        // unit is then shown in the tree's second column. Three backspaces remove the three typed
        // characters again.
        QTest::keyClicks(w_->searchEdit, QStringLiteral("42 "));
        QTreeWidgetItem* found = treeItem(*w_, aqua);
        QVERIFY(found);
        QCOMPARE(found->text(1), "42 " + own("Hz"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w_->searchEdit, Qt::Key_Backspace);

        QVERIFY(addComplex(*w_, QStringLiteral("Name"), {{0, aqua}}));
        QCOMPARE(w_->sessionButton->toolTip(),
                 own("Session: the timeline of the selected complex or of the whole list, to print "
                     "or to save as PDF"));
        QStringList seen;
        QVERIFY(openSession([&](SessionDialog& view) {
            seen << view.windowTitle() << view.printButton->text() << view.saveAsPdfAction->text()
                 << view.printAction->text() << view.closeButton->text()
                 << view.scopeBox->itemText(1) << view.summaryLabel->text();
        }));
        // The close button's text comes from the shipped texts. Every other text comes from the
        // view's own translations. With no divisor chosen, the summary shows a divisor of 1.
        QCOMPARE(seen,
                 (QStringList{own("Session"), own("Print / PDF"), own("Save as PDF…"),
                              own("Print…"), t("8897"), own("Whole list"),
                              own("Total: %1").arg(cell(w_->complexListView, 0, 3)) + "     " +
                                  own("Time divisor: %1").arg(QStringLiteral("1"))}));
        QVERIFY(answers.messages.isEmpty());
        // w_ is reset before the local window is destroyed at the end of this scope, so no pointer
        // to it survives.
        w_ = nullptr;
    }
};

// QTEST_MAIN provides main for this test class.
QTEST_MAIN(SessionViewTest)
#include "session_view_test.moc"
