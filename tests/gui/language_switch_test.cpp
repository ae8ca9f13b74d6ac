// Switching the language while the user has work on the screen: everything is renamed and
// retimed in the new language, a search is left, and the choice is remembered.

#include "complex_fixture.h"

#include <QDir>

using namespace complex_test;

namespace {

void typeInto(QLineEdit* edit, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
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
        const QString russianLibraryCaption = w->Label1->text();

        QVERIFY(addProgram(*w, 0, QStringLiteral("Аква")));
        QVERIFY(addProgram(*w, 3, QString::fromUtf8(kMine.name)));
        typeName(*w, QStringLiteral("Утро"));
        click(w->Image2);
        QCOMPARE(w->StringGrid2->model()->rowCount(), 1);
        w->Edit4->setText(QStringLiteral("typed name"));
        w->Edit5->setText(QStringLiteral("typed short"));
        typeInto(w->Edit1, QStringLiteral("акв"));
        QCOMPARE(w->ComboBox1->count(), 5); // the search entry is there

        w->ComboBox5->setCurrentIndex(1);

        QCOMPARE(langIni(), QStringLiteral("2\r\n"));
        QCOMPARE(w->catalogue().languageId, QStringLiteral("2"));
        QVERIFY(w->Label1->text() != russianLibraryCaption);
        QCOMPARE(w->Label1->text(), w->GetLibItem(QStringLiteral("326")));
        // The composition: names in the new language (a user program keeps its own name),
        // times with the new units.
        QCOMPARE(column(w->Grid1, 1),
                 (QStringList{QStringLiteral("Aqua"), QString::fromUtf8(kMine.name)}));
        const QString minutes = unit(*w, "8895");
        QVERIFY(minutes != QStringLiteral("мин"));
        QVERIFY2(cell(w->Grid1, 0, 2).contains(minutes), qPrintable(cell(w->Grid1, 0, 2)));
        QVERIFY2(w->Label8->text().contains(minutes), qPrintable(w->Label8->text()));
        // The list: running time and total with the new units.
        QVERIFY2(cell(w->StringGrid2, 0, 3).contains(minutes),
                 qPrintable(cell(w->StringGrid2, 0, 3)));
        QVERIFY2(w->Label18->text().contains(minutes), qPrintable(w->Label18->text()));
        // The search is left and the first library shown; the name boxes hold their defaults.
        QVERIFY(w->Edit1->text().isEmpty());
        QCOMPARE(w->ComboBox1->count(), 4);
        QCOMPARE(w->ComboBox1->currentIndex(), 0);
        QVERIFY(w->TreeView1->topLevelItemCount() > 0);
        QCOMPARE(w->Edit2->text(), w->GetLibItem(QStringLiteral("8886")));
        QCOMPARE(w->Edit4->text(), w->GetLibItem(QStringLiteral("8887")));
        QCOMPARE(w->Edit5->text(), w->GetLibItem(QStringLiteral("8888")));
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join(QLatin1Char('\n'))));

        // The next start comes up in the chosen language.
        link::closeGateway(link::workspaceFolder());
        w.reset();
        auto again = openWindow(workspace);
        QVERIFY(again);
        QCOMPARE(again->catalogue().languageId, QStringLiteral("2"));
        QCOMPARE(again->ComboBox5->currentIndex(), 1);
        QCOMPARE(again->Label1->text(), again->GetLibItem(QStringLiteral("326")));
    }

    void unwritableLanguageFileKeepsTheLanguage() {
        Workspace workspace;
        Answers answers;
        auto w = openWindow(workspace);
        QVERIFY(w);
        const QString caption = w->Label1->text();
        // A folder where the file should be: it cannot be replaced.
        QVERIFY(QDir().mkpath(link::workspaceFolder() + QStringLiteral("lang.ini/x")));

        w->ComboBox5->setCurrentIndex(2);

        QCOMPARE(answers.messages.size(), 1);
        const QString expected =
            w->GetLibItem(QStringLiteral("40008")).section(QStringLiteral("%1"), 0, 0);
        QVERIFY2(answers.messages.first().startsWith(expected),
                 qPrintable(answers.messages.first()));
        QCOMPARE(w->catalogue().languageId, QStringLiteral("1"));
        QCOMPARE(w->ComboBox5->currentIndex(), 0);
        QCOMPARE(w->Label1->text(), caption);
    }
};

QTEST_MAIN(LanguageSwitchTest)
#include "language_switch_test.moc"
