// The complex list as the user keeps it: compositions added under a name, taken back for
// editing, deleted, moved and given a time divisor from the right-click menu.

#include "complex_fixture.h"

using namespace complex_test;

class ComplexListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Workspace> workspace_;
    std::unique_ptr<Answers> answers_;
    std::unique_ptr<TMwork> w_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    QString p_; // program 105, 240 s

    QString min() { return unit(*w_, "8895"); }
    QString sec() { return unit(*w_, "8894"); }
    QString hours() { return unit(*w_, "8924"); }

    // Empties the composition, fills it with these programs and adds it under this name.
    void addComplex(const QString& name, const QList<std::pair<int, QString>>& programs) {
        while (w_->Grid1->model()->rowCount() > 0)
            click(w_->Image8);
        for (const auto& [library, caption] : programs)
            QVERIFY(addProgram(*w_, library, caption));
        typeName(*w_, name);
        click(w_->Image2);
    }

private Q_SLOTS:
    void init() {
        cleanup(); // what a failed start left behind
        workspace_ = std::make_unique<Workspace>();
        answers_ = std::make_unique<Answers>();
        w_ = openWindow(*workspace_);
        QVERIFY(w_);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            w_->StringGrid2->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        p_ = w_->GetLibItem(QStringLiteral("5005"));
    }
    void cleanup() {
        tester_.reset();
        w_.reset();
        answers_.reset();
        workspace_.reset();
    }

    void addsUpToFiftyComplexes() {
        QTableView* list = w_->StringGrid2;
        QCOMPARE(list->model()->columnCount(), 7);
        for (int c = 4; c < 7; ++c)
            QVERIFY(list->isColumnHidden(c));
        // Nothing without a composition, nor without a name.
        click(w_->Image2);
        QVERIFY(addProgram(*w_, 0, p_));
        w_->Edit2->clear();
        click(w_->Image2);
        QCOMPARE(list->model()->rowCount(), 0);

        typeName(*w_, QStringLiteral("Complex"));
        for (int i = 0; i < 49; ++i)
            click(w_->Image2);
        QCOMPARE(list->model()->rowCount(), 49);
        click(w_->Image2);
        QCOMPARE(list->model()->rowCount(), 50);
        click(w_->Image2);
        QCOMPARE(list->model()->rowCount(), 50);
        QCOMPARE(cell(list, 49, 0), QStringLiteral("50"));
        QCOMPARE(w_->Label18->text(), "3 " + hours() + ". 20 " + min() + ". "); // 50 x 240 s
        QVERIFY(answers_->messages.isEmpty());
    }

    void aComplexKeepsItsProgramsAndPauses() {
        QVERIFY(addProgram(*w_, 0, p_));
        QVERIFY(addProgram(*w_, 0, w_->GetLibItem(QStringLiteral("5999"))));
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kMine.name)));
        QVERIFY(choosePause(*w_, 0, QStringLiteral("5")));
        QVERIFY(choosePause(*w_, 2, QStringLiteral("0")));
        typeName(*w_, QStringLiteral("Три программы"));
        click(w_->Image2);

        const QString total = "22 " + min() + ". 20 " + sec() + "."; // 540 + 600 + 200 s
        QTableView* list = w_->StringGrid2;
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(cell(list, 0, 0), QStringLiteral("1"));
        QCOMPARE(cell(list, 0, 1), QStringLiteral("Три программы"));
        QCOMPARE(cell(list, 0, 2), QStringLiteral("3"));
        QCOMPARE(cell(list, 0, 3), total);
        QCOMPARE(cell(list, 0, 4), QStringLiteral("1"));
        QCOMPARE(cell(list, 0, 5), QStringLiteral("105;1220;10001"));
        QCOMPARE(cell(list, 0, 6), QStringLiteral("5;5;0"));
        QCOMPARE(w_->Label18->text(), total);
        // The composition and the name stay, so the same complex can be added again.
        QCOMPARE(w_->Grid1->model()->rowCount(), 3);
        click(w_->Image2);
        QCOMPARE(column(list, 1), (QStringList{"Три программы", "Три программы"}));
        QCOMPARE(w_->Label18->text(), "44 " + min() + ". 40 " + sec() + ".");
    }

    void editingTheSecondOfThree() {
        const QString aqua = w_->GetLibItem(QStringLiteral("5999"));
        const QString mine = QString::fromUtf8(kMine.name);
        addComplex(QStringLiteral("Первый"), {{0, p_}});
        addComplex(QStringLiteral("Второй"), {{0, aqua}, {3, mine}});
        QVERIFY(choosePause(*w_, 0, QStringLiteral("1"))); // both rows of the composition
        w_->Edit2->setText(QStringLiteral("Второй"));
        click(w_->Image2);
        QTableView* list = w_->StringGrid2;
        // Remove the pauseless one again, so the list reads: first, second, third.
        clickRow(list, 1);
        click(w_->Image10);
        addComplex(QStringLiteral("Третий"), {{3, QString::fromUtf8(kShort1.name)}});
        QCOMPARE(column(list, 1), (QStringList{"Первый", "Второй", "Третий"}));
        QVERIFY(menuOnRow(*w_, 1, w_->N31)); // its divisor is not kept by editing

        clickRow(list, 1);
        click(w_->Image9);
        QCOMPARE(w_->Edit2->text(), QStringLiteral("Второй"));
        QTableView* grid = w_->Grid1;
        QCOMPARE(column(grid, 0), (QStringList{"1", "2"}));
        QCOMPARE(column(grid, 1), (QStringList{aqua, mine}));
        QCOMPARE(column(grid, 3), (QStringList{"1", "1"}));
        QCOMPARE(column(grid, 2),
                 (QStringList{"6 " + min() + ". ", "4 " + min() + ". 20 " + sec() + "."}));
        QCOMPARE(w_->Label8->text(), "10 " + min() + ". 20 " + sec() + ".");
        QCOMPARE(column(list, 0), (QStringList{"1", "2"}));
        QCOMPARE(column(list, 1), (QStringList{"Первый", "Третий"}));
        QCOMPARE(w_->Label18->text(), "7 " + min() + ". 1 " + sec() + "."); // 240 + 181 s

        // The first pause chosen now goes to every row; added again, it comes last with "1".
        QVERIFY(choosePause(*w_, 1, QStringLiteral("3")));
        QCOMPARE(column(grid, 3), (QStringList{"3", "3"}));
        click(w_->Image2);
        QCOMPARE(column(list, 1), (QStringList{"Первый", "Третий", "Второй"}));
        QCOMPARE(cell(list, 2, 4), QStringLiteral("1"));
        QCOMPARE(cell(list, 2, 6), QStringLiteral("3;3"));
    }

    void divisorFromTheMenu() {
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kShort1.name)));
        QVERIFY(addProgram(*w_, 3, QString::fromUtf8(kShort2.name)));
        QVERIFY(choosePause(*w_, 0, QStringLiteral("1")));
        QVERIFY(choosePause(*w_, 1, QStringLiteral("0")));
        typeName(*w_, QStringLiteral("Делитель"));
        click(w_->Image2);
        addComplex(QStringLiteral("Другой"), {{0, p_}});
        QTableView* list = w_->StringGrid2;
        QCOMPARE(cell(list, 0, 3), "7 " + min() + ". 6 " + sec() + "."); // 181 + 60 + 185

        // 181 / 2 + 60 + 185 / 2 = 242 s; the list's total follows.
        QVERIFY(menuOnRow(*w_, 0, w_->N21));
        QCOMPARE(cell(list, 0, 4), QStringLiteral("2"));
        QCOMPARE(cell(list, 0, 3), "4 " + min() + ". 2 " + sec() + ".");
        QCOMPARE(w_->Label18->text(), "8 " + min() + ". 2 " + sec() + ".");
        QVERIFY(menuOnRow(*w_, 0, w_->N31)); // 60 + 60 + 61
        QCOMPARE(cell(list, 0, 3), "3 " + min() + ". 1 " + sec() + ".");
        QCOMPARE(cell(list, 1, 4), QStringLiteral("1"));
    }

    void theMenuOpensOnRowsOnly() {
        QTableView* list = w_->StringGrid2;
        const auto rightClickAt = [list](QPoint point) {
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, point);
        };
        rightClickAt(QPoint(40, 10)); // an empty list
        QVERIFY(!w_->PopupMenu1->isVisible());
        addComplex(QStringLiteral("Один"), {{0, p_}});
        addComplex(QStringLiteral("Два"), {{0, p_}});
        clickRow(list, 0);
        rightClickAt(list->visualRect(list->model()->index(1, 1)).center() + QPoint(0, 40));
        QTest::qWait(50);
        QVERIFY(!w_->PopupMenu1->isVisible());
        QCOMPARE(w_->complexEditor().listRow(), 0);

        clickRow(list, 1, Qt::RightButton);
        QTRY_VERIFY(w_->PopupMenu1->isVisible());
        QCOMPARE(w_->complexEditor().listRow(), 1);
        QCOMPARE(w_->PopupMenu1->actions(),
                 (QList<QAction*>{w_->N1, w_->N2, w_->N21, w_->N31, w_->N3, w_->N4}));
        QCOMPARE(w_->N21->text(), w_->GetLibItem(QStringLiteral("30476")));
        w_->PopupMenu1->hide();
    }

    void deleteAndMove() {
        addComplex(QStringLiteral("A"), {{0, p_}});
        addComplex(QStringLiteral("B"), {{0, p_}, {0, p_}});
        addComplex(QStringLiteral("C"), {{0, p_}, {0, p_}, {0, p_}});
        QTableView* list = w_->StringGrid2;
        const auto names = [list] { return column(list, 1).join(QString()); };

        QVERIFY(menuOnRow(*w_, 0, w_->N3)); // the first row goes nowhere up
        QVERIFY(menuOnRow(*w_, 2, w_->N4)); // nor the last down
        QCOMPARE(names(), QStringLiteral("ABC"));
        QVERIFY(menuOnRow(*w_, 2, w_->N3));
        QCOMPARE(names(), QStringLiteral("ACB"));
        QCOMPARE(w_->complexEditor().listRow(), 1);
        QVERIFY(menuOnRow(*w_, 0, w_->N4));
        QCOMPARE(names(), QStringLiteral("CAB"));
        QCOMPARE(column(list, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(list, 2), (QStringList{"3", "1", "2"}));
        QCOMPARE(w_->Label18->text(), "24 " + min() + ". ");

        // Deleting the last row leaves the new last one selected.
        clickRow(list, 2);
        click(w_->Image10);
        QCOMPARE(names(), QStringLiteral("CA"));
        QCOMPARE(w_->complexEditor().listRow(), 1);
        QCOMPARE(w_->Label18->text(), "16 " + min() + ". ");
        QVERIFY(menuOnRow(*w_, 0, w_->N2));
        QCOMPARE(names(), QStringLiteral("A"));
        QCOMPARE(column(list, 0), QStringList{"1"});
        click(w_->Image10);
        QCOMPARE(list->model()->rowCount(), 0);
        QCOMPARE(w_->Label18->text(), QString());
        click(w_->Image10);
        click(w_->Image9);
        QCOMPARE(list->model()->rowCount(), 0);
    }

    void theNameKeepsLettersDigitsAndSpaces() {
        typeName(*w_, QStringLiteral("Ab;c#d-e,Ё\"ё 12 Жж"));
        QCOMPARE(w_->Edit2->text(), QStringLiteral("Abcdeё 12 Жж"));
    }
};

QTEST_MAIN(ComplexListTest)
#include "complex_list_test.moc"
