// Every text of the main window and of the device dialogs fits its control, in each shipped
// language. ctest runs this at 100, 125 and 150 % (QT_SCALE_FACTOR). Grid and tree cells are
// not walked: they elide a long text and show it whole as their tooltip.
#include "app/core/complex/autosave.h"
#include "app/gui/device/device_gauge.h"
#include "app/gui/device/device_read_dialog.h"
#include "app/gui/device/device_write_dialog.h"
#include "gui/complex_fixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTimer>

using namespace complex_test;

namespace {

// Formats a size for the failure messages, so width 120 and height 24 become "120×24".
QString sizeText(int width, int height) {
    return QStringLiteral("%1×%2").arg(width).arg(height);
}

// Builds one failure line from the widget's object name, or its class name when it has none, then
// the text, what that text needs and the widget's current size.
QString problem(const QWidget* w, const QString& text, const QString& needs) {
    return QStringLiteral("%1 \"%2\": needs %3, has %4")
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                       : w->objectName(),
             text, needs, sizeText(w->width(), w->height()));
}

// Where a label's text is drawn, for labels that are wider than their text.
QRect textRect(const QLabel* label) {
    // The preferred size is clipped to the label's actual size and placed in the label's geometry
    // by its alignment and layout direction. A short right-aligned text in a wide label thus
    // yields a rect at the right edge, in the parent's coordinates.
    const QSize text = label->sizeHint().boundedTo(label->size());
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), text,
                               label->geometry());
}

void checkLabel(const QLabel* label, QStringList& problems) {
    // A label without text has nothing to fit.
    if (label->text().isEmpty())
        return;
    // A wrapped label fails if its longest unbreakable part, which minimumSizeHint gives, is wider
    // than the label, or if the height it needs at its current width exceeds its height.
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (label->minimumSizeHint().width() > label->width() || needed > label->height())
            problems << problem(label, label->text(),
                                sizeText(label->minimumSizeHint().width(), needed));
        return;
    }
    // An unwrapped label needs its whole sizeHint in both directions.
    const QSize needed = label->sizeHint();
    if (needed.width() > label->width() || needed.height() > label->height())
        problems << problem(label, label->text(), sizeText(needed.width(), needed.height()));
}

void checkComboBox(const QComboBox* box, QStringList& problems) {
    // The option is filled in the way the box paints itself, so subControlRect returns the field
    // where the current item's text is drawn.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    // Every item can be the one shown.
    for (int i = 0; i < box->count(); ++i) {
        // Only width is compared, because every item shares the field's height.
        const int needed = box->fontMetrics().horizontalAdvance(box->itemText(i));
        if (needed > field.width())
            problems << problem(
                box, box->itemText(i),
                QStringLiteral("%1 in a field of %2").arg(needed).arg(field.width()));
    }
}

void checkLineEdit(const QLineEdit* edit, QStringList& problems) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The frame width feeds the contents rect; subtracting the text margins leaves the room the
    // text really gets.
    option.lineWidth = edit->hasFrame() ? 1 : 0;
    const QRect field = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit) -
                        edit->textMargins();
    // Qt keeps two pixels on either side of the text.
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 4;
    if (needed > field.width())
        problems << problem(edit, edit->text(),
                            QStringLiteral("%1 in a field of %2").arg(needed).arg(field.width()));
}

void checkButton(const QAbstractButton* button, QStringList& problems) {
    // A button without text, such as an icon-only one, is skipped.
    if (button->text().isEmpty())
        return;
    const QSize needed = button->sizeHint();
    if (needed.width() > button->width() || needed.height() > button->height())
        problems << problem(button, button->text(), sizeText(needed.width(), needed.height()));
}

// Example: a caption 80 pixels wide with a header margin of 4 needs 88, so a section of 85 is
// reported.
void checkHeader(const QHeaderView* header, QStringList& problems) {
    for (int i = 0; i < header->count(); ++i) {
        // Hidden sections and empty captions are not shown, so they cannot overflow.
        if (header->isSectionHidden(i))
            continue;
        const QString text =
            header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // The style keeps a margin on either side of a caption.
        const int needed =
            header->fontMetrics().horizontalAdvance(text) +
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        if (needed > header->sectionSize(i))
            problems << problem(
                header, text,
                QStringLiteral("%1 in a column of %2").arg(needed).arg(header->sectionSize(i)));
    }
}

void checkGauge(const DeviceGauge* gauge, QStringList& problems) {
    // The gauge draws with its own textFont rather than the widget font, so that font measures its
    // single-line text.
    const QFontMetrics metrics(gauge->textFont(), gauge);
    const QSize needed = metrics.size(Qt::TextSingleLine, gauge->text());
    if (needed.width() > gauge->width() || needed.height() > gauge->height())
        problems << problem(gauge, gauge->text(), sizeText(needed.width(), needed.height()));
}

// The texts that do not fit their controls among the visible children of `root`, and labels
// whose text runs under a control beside it (controls share an edge pixel here and there by
// design).
QStringList fitProblems(QWidget* root) {
    QStringList problems;
    // findChildren is recursive, so nested widgets are checked too.
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        // Widgets inside another top-level window, such as a dialog owned by the main window, are
        // skipped here. Each dialog is checked on its own while it runs.
        if (!w->isVisibleTo(root) || w->window() != root)
            continue;
        // Each widget gets only the first check whose type it matches.
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label, problems);
        else if (auto* box = qobject_cast<QComboBox*>(w))
            checkComboBox(box, problems);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            checkLineEdit(edit, problems);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            checkButton(button, problems);
        else if (auto* header = qobject_cast<QHeaderView*>(w))
            checkHeader(header, problems);
        else if (auto* gauge = qobject_cast<DeviceGauge*>(w))
            checkGauge(gauge, problems);
    }
    // A text that fits its label may still run under its neighbour.
    for (QWidget* w : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only direct children are compared, because geometry is in the parent's coordinates and
        // both rects must share that parent.
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || !label->isVisibleTo(root) || label->text().isEmpty())
            continue;
        const QRect text = textRect(label);
        // An overlap must exceed one pixel in both directions to count, which allows shared edges.
        // Menus are skipped.
        for (QWidget* other : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (const QRect common = other->geometry() & text;
                other != label && other->isVisibleTo(root) && common.width() > 1 &&
                common.height() > 1 && !qobject_cast<QMenu*>(other))
                problems << QStringLiteral("%1 \"%2\" runs under %3")
                                .arg(label->objectName(), label->text(), other->objectName());
    }
    // An empty list means every checked text fits.
    return problems;
}

// A complex of `count` programs of a known length, with a long name.
ComplexRow longComplex(const QString& name, int count) {
    // The programs alternate: a count of 3 gives short1;aqua;short1, and each pause is "0".
    QStringList ids;
    QStringList pauses;
    for (int i = 0; i < count; ++i) {
        ids << QLatin1String(i % 2 ? kAqua.id : kShort1.id);
        pauses << QStringLiteral("0");
    }
    return {name,
            QString::number(count),
            QString(),
            QStringLiteral("1"),
            ids.join(QLatin1Char(';')),
            pauses.join(QLatin1Char(';'))};
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row runs everyTextFits once with its language code.
    void everyTextFits_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Russian") << QStringLiteral("1");
        QTest::newRow("English") << QStringLiteral("2");
        QTest::newRow("German") << QStringLiteral("3");
    }

    void everyTextFits() {
        QFETCH(QString, language);
        // The default locale is fixed to Russian for every row, so numbers and times are formatted
        // the same way whichever language the workspace uses.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // Answers collects messages the window would show; they must stay empty.
        Workspace workspace(language);
        Answers answers;
        // A list and a composition whose totals run into hours.
        WorkInProgress work;
        // The first complex has 160 programs, the second has 3.
        work.list = {longComplex(QStringLiteral("Глубокое расслабление перед сном"), 160),
                     longComplex(QStringLiteral("Tiefenentspannung am Abend"), 3)};
        // 149 aqua entries and one short1 entry give a composition of 150 programs.
        for (int i = 0; i < 149; ++i)
            work.composition.push_back({QString(), QLatin1String(kAqua.id), 0});
        work.composition.push_back({QString(), QLatin1String(kShort1.id), 0});
        work.complexName = QStringLiteral("Abend");
        // The autosave is written before the window exists, in the folder passed to it below.
        QVERIFY(QDir().mkpath(link::workspaceFolder()));
        AutosaveStore(link::workspaceFolder()).save(work);
        // The window starts the build's Gateway with its demo device, for the dialogs to run.
        QVERIFY(QFile::link(kBuild + QStringLiteral("/Gateway"),
                            workspace.programFolder() + QStringLiteral("/Gateway")));
        MainWindow::Options options{workspace.programFolder(), link::workspaceFolder()};
        options.demoDevice = true;
        MainWindow window(options);
        // The guard closes the window even when a check returns early.
        const auto closing = qScopeGuard([&] { window.close(); }); // and its gateway
        window.show();
        // Waits up to ten seconds for the form to appear.
        QTRY_VERIFY_WITH_TIMEOUT(window.formShown(), 10000);
        QCOMPARE(answers.messages, QStringList());
        // Both complexes from the autosave must be listed.
        QCOMPARE(window.complexListView->model()->rowCount(), 2);
        // The leading numbers of both totals confirm that the long data reached the labels.
        QVERIFY(window.totalTimeLabel->text().startsWith(QStringLiteral("10 ")));
        QVERIFY(window.compositionTimeLabel->text().startsWith(QStringLiteral("12 ")));
        // The window must have a fixed size plus its menu bar, so every check runs at a known
        // geometry.
        QCOMPARE(window.size(), QSize(969, 708 + window.menuBar->height()));
        // Activating the layout first brings geometries up to date before anything is measured.
        window.layout()->activate();

        QStringList problems = fitProblems(&window);

        // The dialogs are looked at as their texts change while they run.
        const auto watch = [&](QDialog* dialog, ui::ImageButton* button) {
            QStringList seen;
            QTimer tick;
            tick.setInterval(1);
            connect(&tick, &QTimer::timeout, dialog, [&] {
                for (const QString& p : fitProblems(dialog))
                    if (!seen.contains(p))
                        seen << p;
            });
            bool ended = false;
            // The hook takes over every modal exec; dialogs that are not device dialogs run as
            // usual.
            ui::setModalHook([&](QDialog* shown) {
                auto* device = qobject_cast<DeviceDialog*>(shown);
                if (!device)
                    return shown->exec();
                // The connection is queued, so the dialog finishes its own handling of
                // sequenceEnded before the final check and the close.
                const auto done = connect(
                    device, &DeviceDialog::sequenceEnded, device,
                    [&] {
                        ended = true;
                        for (const QString& p : fitProblems(dialog))
                            if (!seen.contains(p))
                                seen << p;
                        // Clicking close ends exec, and the hook returns its result.
                        device->closeButton->click();
                    },
                    Qt::QueuedConnection);
                tick.start();
                const int result = device->exec();
                tick.stop();
                // The dialog outlives this call, so the connection is removed to keep it from
                // firing on a later exec.
                disconnect(done);
                return result;
            });
            click(button);
            // Clearing the hook returns later dialogs to plain exec.
            ui::setModalHook({});
            // A sequence that never ended is reported along with the fit problems instead of
            // stopping the test.
            if (!ended)
                seen << QStringLiteral("%1 did not end its sequence").arg(dialog->objectName());
            return seen;
        };
        // The device dialogs need the gateway, so the test waits up to ten seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(link::gatewayPresent(link::workspaceFolder()), 10000);
        auto& writeDialog = part<DeviceWriteDialog>(window, "deviceWriteDialog");
        auto& readDialog = part<DeviceReadDialog>(window, "deviceReadDialog");
        // Write runs before read.
        problems << watch(&writeDialog, window.writeDeviceButton);
        // Only the first line of the write outcome is compared with the shipped text for this
        // language.
        QCOMPARE(writeDialog.outcomeLabel->text().section(QLatin1Char('\n'), 0, 0),
                 shippedText(language, QStringLiteral("8923")));
        problems << watch(&readDialog, window.readDeviceButton);
        QCOMPARE(readDialog.outcomeLabel->text(), shippedText(language, QStringLiteral("9037")));

        // All problems are reported together with the scale, so a devicePixelRatioF of 1.25 reads
        // "at 125 %".
        if (!problems.isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("at %1 %:\n").arg(qRound(window.devicePixelRatioF() * 100)) +
                problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
