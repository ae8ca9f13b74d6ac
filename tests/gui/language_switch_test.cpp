// Switching the language while the user has work on the screen: everything is renamed and
// retimed in the new language, a search is left, and the choice is remembered.

#include "complex_fixture.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

using namespace complex_test;

namespace {

void typeInto(QLineEdit* edit, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// How Qt words the cancel button of a message box, as the user would see it now.
QString qtCancel() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

QString langIni() {
    QFile file(link::workspaceFolder() + QStringLiteral("lang.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class LanguageSwitchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchRenamesAndRetimesWhatIsShown() {
        Workspace workspace;
        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        const QString russianLibraryCaption = w->libraryLabel->text();

        QVERIFY(addProgram(*w, 0, kAquaName));
        QVERIFY(addProgram(*w, 3, QString::fromUtf8(kMine.name)));
        typeName(*w, QStringLiteral("Утро"));
        click(w->addComplexButton);
        QCOMPARE(w->complexListView->model()->rowCount(), 1);
        w->programNameEdit->setText(QStringLiteral("typed name"));
        w->shortNameEdit->setText(QStringLiteral("typed short"));
        typeInto(w->searchEdit, QStringLiteral("акв"));
        QCOMPARE(w->libraryBox->count(), 5); // the search entry is there

        w->languageBox->setCurrentIndex(1);

        QCOMPARE(langIni(), QStringLiteral("2\r\n"));
        QCOMPARE(w->compositionView->model()->headerData(1, Qt::Horizontal).toString(),
                 shippedText("2", "330"));
        QVERIFY(w->libraryLabel->text() != russianLibraryCaption);
        QCOMPARE(w->libraryLabel->text(), shippedText("2", "326"));
        // The composition: names in the new language (a user program keeps its own name),
        // times with the new units: Aqua 300 s, the user's program 200 s.
        QCOMPARE(column(w->compositionView, 1),
                 (QStringList{QStringLiteral("Aqua"), QString::fromUtf8(kMine.name)}));
        QCOMPARE(column(w->compositionView, 2),
                 (QStringList{QStringLiteral("5 min. "), QStringLiteral("3 min. 20 sec.")}));
        QCOMPARE(w->compositionTimeLabel->text(), QStringLiteral("8 min. 20 sec."));
        // The list: running time and total with the new units.
        QCOMPARE(cell(w->complexListView, 0, 3), QStringLiteral("8 min. 20 sec."));
        QCOMPARE(w->totalTimeLabel->text(), QStringLiteral("8 min. 20 sec."));
        // The search is left and the first library shown; the name boxes hold their defaults.
        QVERIFY(w->searchEdit->text().isEmpty());
        QCOMPARE(w->libraryBox->count(), 4);
        QCOMPARE(w->libraryBox->currentIndex(), 0);
        QVERIFY(w->catalogueTree->topLevelItemCount() > 0);
        QCOMPARE(w->complexNameEdit->text(), QStringLiteral("New complex"));
        QCOMPARE(w->programNameEdit->text(), QStringLiteral("New program"));
        QCOMPARE(w->shortNameEdit->text(), QStringLiteral("New"));
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));

        // The next start comes up in the chosen language.
        link::closeGateway(link::workspaceFolder());
        w.reset();
        auto again = openWindow(workspace);
        QVERIFY(again);
        QCOMPARE(again->compositionView->model()->headerData(1, Qt::Horizontal).toString(),
                 shippedText("2", "330"));
        QCOMPARE(again->languageBox->currentIndex(), 1);
        QCOMPARE(again->libraryLabel->text(), QStringLiteral("Program library"));
    }

    void tipsAndQtsOwnTextsSpeakTheLanguage() {
        Workspace workspace;
        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        const QList<ui::ImageButton*> buttons = w->findChildren<ui::ImageButton*>();
        for (const ui::ImageButton* button : buttons)
            QVERIFY2(!button->clickable() || !button->toolTip().isEmpty(),
                     qPrintable(button->objectName()));
        QCOMPARE(w->openListButton->toolTip(), ownRu("zorvane::MainWindow", "Open a list"));
        QCOMPARE(w->writeDeviceButton->toolTip(),
                 ownRu("zorvane::DeviceListTransfer", "Write the list to the device"));
        QCOMPARE(
            w->readDeviceButton->toolTip(),
            ownRu("zorvane::DeviceListTransfer", "Read the list from the device") +
                QLatin1Char('\n') +
                ownRu("zorvane::DeviceListTransfer", "The complexes in the device fill the list."));
        QCOMPARE(qtCancel(), QStringLiteral("Отмена"));

        // With complexes in the list the device buttons say what they would do with them.
        QVERIFY(addComplex(*w, QStringLiteral("Один"), {{0, kAquaName}}));
        QVERIFY(addComplex(*w, QStringLiteral("Два"), {{0, kAquaName}}));
        const QStringList writeTip = w->writeDeviceButton->toolTip().split(QLatin1Char('\n'));
        QCOMPARE(writeTip.size(), 2);
        QCOMPARE(writeTip.at(0),
                 ownRu("zorvane::DeviceListTransfer", "Write the list to the device"));
        // The kilobytes the two need, as a decimal with one place.
        const QStringList around =
            ownRu("zorvane::DeviceListTransfer", "Complexes to write: %1 (%2 KB of %3 KB)")
                .arg(QStringLiteral("2"), QStringLiteral("\x1F"), QStringLiteral("64"))
                .split(QChar(0x1F));
        QCOMPARE(around.size(), 2);
        const QString& tip = writeTip.at(1);
        QVERIFY2(tip.startsWith(around[0]) && tip.endsWith(around[1]), qPrintable(tip));
        const QString kilobytes =
            tip.mid(around[0].size(), tip.size() - around[0].size() - around[1].size());
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[0-9]+[.,][0-9]$")).match(kilobytes).hasMatch(),
            qPrintable(tip));
        QCOMPARE(w->readDeviceButton->toolTip(),
                 ownRu("zorvane::DeviceListTransfer", "Read the list from the device") +
                     QLatin1Char('\n') +
                     ownRu("zorvane::DeviceListTransfer",
                           "The complexes in the device replace those in the list (%1).")
                         .arg(2));

        w->languageBox->setCurrentIndex(2);
        QCOMPARE(w->openListButton->toolTip(), ownText("3", "zorvane::MainWindow", "Open a list"));
        QCOMPARE(w->readDeviceButton->toolTip(),
                 ownText("3", "zorvane::DeviceListTransfer", "Read the list from the device") +
                     QLatin1Char('\n') +
                     ownText("3", "zorvane::DeviceListTransfer",
                             "The complexes in the device replace those in the list (%1).")
                         .arg(2));
        QCOMPARE(qtCancel(), QStringLiteral("Abbrechen"));
        // The file dialog's filter of every file, worded by Qt.
        click(w->openListButton);
        QCOMPARE(answers.dialogs.size(), 1);
        QCOMPARE(answers.dialogs.first().filter.section(QStringLiteral(";;"), 1),
                 QStringLiteral("Alle Dateien (*)"));
        w->languageBox->setCurrentIndex(1);
        QCOMPARE(qtCancel(), QStringLiteral("Cancel"));
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));
    }

    void unwritableLanguageFileKeepsTheLanguage() {
        Workspace workspace;
        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        const QString caption = w->libraryLabel->text();
        // A folder where the file should be: it cannot be replaced.
        QVERIFY(QDir().mkpath(link::workspaceFolder() + QStringLiteral("lang.ini/x")));

        w->languageBox->setCurrentIndex(2);

        QCOMPARE(answers.messages.size(), 1);
        const QString expected =
            ownRu("zorvane::MainWindow", "The language choice could not be saved: %1")
                .section(QStringLiteral("%1"), 0, 0);
        QVERIFY2(answers.messages.first().startsWith(expected),
                 qPrintable(answers.messages.first()));
        QCOMPARE(w->compositionView->model()->headerData(1, Qt::Horizontal).toString(), ru("330"));
        QCOMPARE(w->languageBox->currentIndex(), 0);
        QCOMPARE(w->libraryLabel->text(), caption);
    }
};

QTEST_MAIN(LanguageSwitchTest)
#include "language_switch_test.moc"
