// Numbers in the window's language: a German window writes decimals with a comma, an English
// one with a point, on the screen, on paper and in the file dialogs.

#include "complex_fixture.h"

#include "app/gui/complex/complex_list_editor.h"
#include "app/gui/device/device_gauge.h"
#include "app/gui/session/session_dialog.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QProcess>
#include <QTreeView>

using namespace complex_test;

namespace {

// A user program with a decimal step, added to the prepared catalogue.
const char kDecimalId[] = "10004";
const QString kDecimalName = QStringLiteral("Dezimal");

void addDecimalProgram(const Workspace& workspace) {
    sqlite3* db = nullptr;
    const QString file = workspace.programFolder() + QStringLiteral("/system.dll");
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    sql(db, QStringLiteral("insert into my_groups (id, prog_id, name, name1, description) values "
                           "(%1, 4, '%2', 'short', '')")
                .arg(QLatin1String(kDecimalId), kDecimalName));
    sql(db, QStringLiteral("insert into my_frequences (my_group_id, value, duration, order_id) "
                           "values (%1, '727.5', 60, 1)")
                .arg(QLatin1String(kDecimalId)));
    sqlite3_close(db);
}

QString pdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed");
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xA0), QLatin1Char(' '));
}

// What a window in one language showed.
struct Shown {
    QString gauge;
    QString pdf;
    QString fileSize;
};

} // namespace

class LocaleTest : public QObject {
    Q_OBJECT

    // Opens a window in `language` (a catalogue language id), fills its list and looks at the
    // gauge, a saved session sheet and the size of a file in the program's file dialog.
    Shown showIn(const QString& language) {
        Shown shown;
        Workspace workspace(language);
        addDecimalProgram(workspace);
        Answers answers;
        const std::unique_ptr<MainWindow> w = openWindow(workspace);
        if (!w) {
            QTest::qFail("the window did not open", __FILE__, __LINE__);
            return shown;
        }

        // Twenty complexes of one short program: 800 bytes of the device's 64 KiB.
        if (!addComplex(*w, QStringLiteral("Decimal"), {{3, kDecimalName}})) {
            QTest::qFail("the complex was not added", __FILE__, __LINE__);
            return shown;
        }
        std::vector<ComplexRow> rows;
        for (int i = 0; i < 20; ++i)
            rows.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("1"), QString(),
                            QStringLiteral("1"), QString::fromLatin1(kMine.id),
                            QStringLiteral("0")});
        rows.front() = listRows(*w).front();
        part<ComplexListEditor>(*w, "complexListEditor").replaceRows(rows);
        shown.gauge = w->findChild<DeviceGauge*>(QStringLiteral("deviceGauge"))->text();

        // The session sheet of the first complex, saved as PDF.
        QTemporaryDir out;
        const QString pdf = out.path() + QStringLiteral("/sheet.pdf");
        answers.fileToChoose = pdf;
        clickRow(w->complexListView, 0);
        ui::setModalHook([&](QDialog* d) {
            if (auto* view = qobject_cast<SessionDialog*>(d))
                view->saveAsPdfAction->trigger();
            return int(QDialog::Accepted);
        });
        click(w->sessionButton);
        shown.pdf = pdfText(pdf);

        // The program's own file dialog, on a folder with a file of 1,448 bytes.
        QFile file(out.path() + QStringLiteral("/list.csv"));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(1448, 'x'));
        file.close();
        ui::setFileDialogHook({});
        ui::setModalHook([&](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->show();
            // The size as the dialog's detail view shows it; the folder is read on a thread
            // of its own, and a size never seen stays empty and fails below.
            const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!view)
                return int(QDialog::Rejected);
            (void)QTest::qWaitFor(
                [&] {
                    const QAbstractItemModel* model = view->model();
                    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                        const QModelIndex name = model->index(row, 0, view->rootIndex());
                        if (name.data().toString() == QStringLiteral("list.csv"))
                            shown.fileSize = name.siblingAtColumn(1).data().toString();
                    }
                    return !shown.fileSize.isEmpty();
                },
                5000);
            return int(QDialog::Rejected);
        });
        ui::askFileName(w.get(), {ui::FileDialogRequest::Open, {}, {}, {}, out.path()});
        ui::setModalHook({});
        return shown;
    }

private Q_SLOTS:
    // The window leaves its language's locale as the default; the next test starts without.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void germanAndEnglishWindowsWriteTheirOwnNumbers() {
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const Shown de = showIn(QStringLiteral("3"));
        const Shown en = showIn(QStringLiteral("2"));

        QVERIFY2(de.gauge.startsWith(QStringLiteral("0,8/64 ")), qPrintable(de.gauge));
        QVERIFY2(en.gauge.startsWith(QStringLiteral("0.8/64 ")), qPrintable(en.gauge));

        const QString deHertz =
            QStringLiteral("727,5 ") + ownText(QStringLiteral("3"), "SessionTimeline", "Hz");
        const QString enHertz = QStringLiteral("727.5 Hz");
        QVERIFY2(de.pdf.contains(deHertz), qPrintable(de.pdf));
        QVERIFY2(!de.pdf.contains(QStringLiteral("727.5")), qPrintable(de.pdf));
        QVERIFY2(en.pdf.contains(enHertz), qPrintable(en.pdf));

        QCOMPARE(de.fileSize, german.formattedDataSize(1448));
        QCOMPARE(en.fileSize, english.formattedDataSize(1448));
        QVERIFY(de.fileSize != en.fileSize);
    }
};

QTEST_MAIN(LocaleTest)
#include "locale_test.moc"
