// The catalogue side of the main window as a user meets it: the tree and the details panel,
// the search, and the editor of the user's own programs with its add-frequency dialog.

#include "app/gui/catalogue/add_step_dialog.h"
#include "app/gui/catalogue/catalogue_controller.h"
#include "app/gui/main_window.h"
#include "app/gui/widgets/image_button.h"
#include "app/gui/widgets/messages.h"
#include "link/workspace.h"
#include "support/own_texts.h"
#include "support/shipped_texts.h"
#include "support/window_part.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

#include <sqlite3.h>

#include <functional>
#include <memory>

using namespace zorvane;
using namespace test_support;

namespace {

// The build folder holds the shipped database, system.dll, which start copies into the workspace
// whenever the workspace has no copy yet.
const QString kBuild = QStringLiteral(ZORVANE_BINARY_DIR);
const QString kSource = QStringLiteral(ZORVANE_SOURCE_DIR);

// Cyrillic literals in this file are UTF-8 bytes, so each goes through this before it is compared
// with widget text.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A catalogue program's frequencies as the shipped catalogue writes them, shown in Russian:
// a decimal comma, and so a semicolon between them.
QString shippedValues(const char* programId) {
    // Read once and shared by every call: the shipped file maps a program id to an object whose
    // members each carry a "value", and the values come in that object's key order.
    static const QJsonObject steps = shippedCatalogueFile("frequences.json");
    QStringList values;
    const QJsonObject program = steps.value(QLatin1String(programId)).toObject();
    // With 15 significant digits a whole value keeps no decimal point and a fraction keeps its own
    // digits, so 728 gives "728" and 727.5 gives "727,5" once the point is swapped for the
    // window's comma.
    for (auto it = program.begin(); it != program.end(); ++it)
        values << QString::number(it.value().toObject().value(QStringLiteral("value")).toDouble(),
                                  'g', 15)
                      .replace(QLatin1Char('.'), QLatin1Char(','));
    // Joined as the details panel lists them, for example "728; 880".
    return values.join(QStringLiteral("; "));
}

// Runs one statement that returns no rows, binding each value as text to the parameters 1, 2, 3 in
// order; a prepare error or a result row fails the running test.
void exec(sqlite3* db, const char* sql, const QStringList& values = {}) {
    sqlite3_stmt* st = nullptr;
    QVERIFY(sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK);
    // The UTF-8 buffers stay alive in this list until the statement has run, because SQLITE_STATIC
    // makes SQLite read them in place instead of copying them.
    QList<QByteArray> bytes;
    for (const QString& v : values)
        bytes << v.toUtf8();
    for (int i = 0; i < bytes.size(); ++i)
        sqlite3_bind_text(st, i + 1, bytes[i].constData(), int(bytes[i].size()), SQLITE_STATIC);
    QCOMPARE(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
}

void addUserProgram(sqlite3* db, const QString& id, const QString& name, const QString& description,
                    const QStringList& values) {
    // One user program row with an empty short name, then one frequency row per value with 180 as
    // its duration and order numbers from 1, so {"728", "880"} gives orders 1 and 2.
    exec(db, "insert into my_groups values (?, 4, ?, '', ?)", {id, name, description});
    for (int i = 0; i < values.size(); ++i)
        exec(db, "insert into my_frequences values (null, ?, ?, 180, ?)",
             {id, values[i], QString::number(i + 1)});
}

// Reads the database read-only and gives each row as its columns joined by '|', for example
// "10000|4|Calm|C1|evening"; a file that cannot be opened gives an empty list.
QStringList tableRows(const QString& dbFile, const char* sql) {
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList columns;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                columns << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            rows << columns.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// Captions of the categories shown, in tree order.
QStringList topLevel(QTreeWidget* tree) {
    QStringList captions;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        captions << tree->topLevelItem(i)->text(0);
    return captions;
}

// Every program node as "category/program", in the order shown. A library's categories get
// their programs when opened: each is opened, as the user would to see them.
QStringList programNodes(QTreeWidget* tree) {
    // Every category is opened before any is read, so a library category has its programs by the
    // time the second loop counts its children.
    QStringList nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setExpanded(true);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int p = 0; p < tree->topLevelItem(i)->childCount(); ++p)
            nodes << tree->topLevelItem(i)->text(0) + QLatin1Char('/') +
                         tree->topLevelItem(i)->child(p)->text(0);
    return nodes;
}

// One flag per category in tree order; a freshly started window gives {true, false, false} for the
// first library.
QList<bool> expanded(QTreeWidget* tree) {
    QList<bool> states;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        states << tree->topLevelItem(i)->isExpanded();
    return states;
}

// The first category with this caption, or its first program with this caption when one is named;
// nullptr when nothing matches.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& category, const QString& program = {}) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        if (top->text(0) != category)
            continue;
        if (program.isEmpty())
            return top;
        top->setExpanded(true); // its programs are there once it is open
        for (int p = 0; p < top->childCount(); ++p)
            if (top->child(p)->text(0) == program)
                return top->child(p);
    }
    return nullptr;
}

// A program inside a collapsed category or below the visible part has no usable rect, so its
// category is opened and the tree scrolled before the centre is taken.
QPoint onScreen(QTreeWidget* tree, QTreeWidgetItem* item) {
    if (item->parent())
        item->parent()->setExpanded(true);
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

void click(QTreeWidget* tree, QTreeWidgetItem* item) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onScreen(tree, item));
}

// The plain click comes first, as a user's double click begins with one.
void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
    const QPoint at = onScreen(tree, item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the frequency column, not the number column, of the given row.
void clickRow(QTableWidget* grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 1)).center());
}

// Each row as "№|frequency|duration", for example "2|880|180".
QStringList gridRows(QTableWidget* grid) {
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->item(r, 0)->text() + QLatin1Char('|') + grid->item(r, 1)->text() +
                    QLatin1Char('|') + grid->item(r, 2)->text();
    return rows;
}

// -1 when no row is selected, otherwise the first selected row.
int selectedRow(QTableWidget* grid) {
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Types as a keyboard would, one key press and release per character, Cyrillic included.
void type(QWidget* widget, const QString& text) {
    // Latin letters map to their Qt key codes through the upper-case code; for other characters
    // the key code is only the character's code and the event's text carries the character itself.
    for (const QChar c : text) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
    }
}

// Whatever the field held is selected and deleted first, so an empty text leaves the field empty.
void typeOver(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    type(edit, text);
}

// One entry for the add-frequency dialog; minutes picks the second unit, index 1, instead of
// seconds.
struct Frequency {
    QString value;
    QString duration;
    bool minutes = false;
};

// What the add-frequency dialog shows after an entry was added or refused.
struct DialogState {
    // unit is the unit box's index: 0 for seconds, 1 for minutes.
    QString value;
    QString duration;
    int unit;
};

} // namespace

class CatalogueWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp_;
    // The program folder handed to every window this test object opens; unlike temp_ it is not
    // emptied between tests.
    QTemporaryDir program_;
    // Filled by the message hook set in init, so a message shows up here instead of in a box.
    QStringList messages_;
    // Reset in cleanup before the temporary folder is emptied, so the window lets go of its files
    // first.
    std::unique_ptr<MainWindow> window_;

    // The SQLite database the window works on, named as the shipped one.
    QString databaseFile() const { return link::workspaceFolder() + QStringLiteral("system.dll"); }

    // Starts the main window on the shipped catalogue; prepare may change the workspace's copy
    // of the database first, as an earlier run would have.
    void start(const std::function<void(sqlite3*)>& prepare = {}) {
        const QString workspace = link::workspaceFolder();
        // Copied only when absent, so a second start within one test opens the programs saved
        // before it; owner read and write are set so the window can write even to a copy of a
        // read-only file.
        if (!QFileInfo::exists(databaseFile())) {
            QVERIFY(QDir().mkpath(workspace));
            QVERIFY(QFile::copy(kBuild + QStringLiteral("/system.dll"), databaseFile()));
            QFile(databaseFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        // prepare works on its own connection, which is closed before the window opens the same
        // file.
        if (prepare) {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(databaseFile().toUtf8().constData(), &db), SQLITE_OK);
            prepare(db);
            sqlite3_close(db);
        }
        window_ = std::make_unique<MainWindow>(MainWindow::Options{program_.path(), workspace});
        QVERIFY(window_->created());
        window_->show();
        // The form is shown asynchronously, so this waits for it; any message raised while
        // starting then fails the test and is printed.
        QTRY_VERIFY(window_->formShown());
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
    }

    MainWindow& w() { return *window_; }
    // Found among the window's children by its object name.
    CatalogueController& controller() {
        return part<CatalogueController>(*window_, "catalogueController");
    }

    // Opens the add-frequency dialog with the editor's button, adds each frequency with the
    // dialog's add button, closes it with its close button, and tells what it showed after
    // each add.
    QList<DialogState> addFrequencies(const QList<Frequency>& frequencies) {
        // The hook stands in for the modal run of the dialog and its return value is taken as the
        // dialog's result; it is set before the click because the click opens the dialog and only
        // returns once the hook is done.
        QList<DialogState> states;
        ui::setModalHook([&](QDialog* dialog) {
            auto* form = qobject_cast<AddStepDialog*>(dialog);
            dialog->show();
            for (const Frequency& f : frequencies) {
                typeOver(form->frequencyEdit, f.value);
                typeOver(form->durationEdit, f.duration);
                // Set after both fields so a refused entry is reported with the unit chosen for
                // it.
                form->unitBox->setCurrentIndex(f.minutes ? 1 : 0);
                QTest::mouseClick(form->addButton, Qt::LeftButton);
                // Read right after each add, since an accepted add clears the fields and the next
                // entry types over them.
                states << DialogState{form->frequencyEdit->text(), form->durationEdit->text(),
                                      form->unitBox->currentIndex()};
            }
            QTest::mouseClick(form->closeButton, Qt::LeftButton);
            return dialog->result();
        });
        QTest::mouseClick(w().addStepButton, Qt::LeftButton);
        // Removed so a later dialog is not driven by these entries.
        ui::setModalHook({});
        return states;
    }

    // A null name leaves the name field as it stands, its default text on a fresh editor; the
    // description is set at once rather than typed.
    void save(const QString& name, const QList<Frequency>& frequencies,
              const QString& description = {}) {
        if (!name.isNull())
            typeOver(w().programNameEdit, name);
        w().descriptionEdit->setPlainText(description);
        addFrequencies(frequencies);
        QTest::mouseClick(w().saveProgramButton, Qt::LeftButton);
    }

    // Types key by key into whatever the field already holds, so the search reacts to each
    // character; "с", "в", "е" one after another leave "све".
    void search(const QString& text) {
        w().searchEdit->setFocus();
        type(w().searchEdit, text);
    }

private Q_SLOTS:
    // Runs before each test: temp points at temp_, and a UDP socket bound to port 0 gets a port
    // from the system whose number is passed on in ZORVANE_LINK_PORT.
    void init() {
        QVERIFY(temp_.isValid());
        qputenv("temp", temp_.path().toUtf8());
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        qputenv("ZORVANE_LINK_PORT", QByteArray::number(socket.localPort()));
        messages_.clear();
        ui::setMessageHook([this](const QString& text) { messages_ << text; });
        ui::setModalHook({});
    }

    // Runs after each test; temp_ is emptied and made again because the same QTemporaryDir serves
    // every test.
    void cleanup() {
        window_.reset();
        QDir(temp_.path()).removeRecursively();
        QDir().mkpath(temp_.path());
    }

    void detailsPanelShowsTheClickedProgram() {
        start([](sqlite3* db) {
            addUserProgram(db, QStringLiteral("10000"), u("Тихий свет"), QString(),
                           {QStringLiteral("728"), QStringLiteral("880")});
            addUserProgram(db, QStringLiteral("10001"), u("Don't; \"stop"),
                           u("первая 'строка'\r\nвторая"), {QStringLiteral("20.5")});
        });
        QTreeWidget* tree = w().catalogueTree;
        const auto details = [&](const QString& caption, const QString& count,
                                 const QString& values, const QString& description) {
            // Four lines, each a caption from ru and its value, in the order the details panel
            // writes them.
            return QStringList{ru("8880") + QStringLiteral(": ") + caption,
                               ru("8881") + QStringLiteral(": ") + count,
                               ru("8882") + QStringLiteral(": ") + values,
                               ru("8883") + QStringLiteral(": ") + description}
                .join(QLatin1Char('\n'));
        };

        // Program 101 has nine shipped frequencies; ru("8879") is what stands for the description
        // here, as it does for a user program saved with none.
        click(tree, node(tree, u("Расслабление"), u("Вечерний покой")));
        QCOMPARE(w().detailsView->toPlainText(), details(u("Вечерний покой"), QStringLiteral("9"),
                                                         shippedValues("101"), ru("8879")));
        // A program further down, in a category that starts collapsed.
        click(tree, node(tree, u("Бодрость"), u("Второе дыхание")));
        QVERIFY(w().detailsView->toPlainText().startsWith(ru("8880") + u(": Второе дыхание\n")));
        QVERIFY(w().detailsView->toPlainText().contains(shippedValues("307")));

        // Clicking a category instead of a program empties the panel.
        click(tree, node(tree, u("Бодрость")));
        QCOMPARE(w().detailsView->toPlainText(), QString());

        // Index 3 is the user library in the shipped catalogue, whose only category is captioned
        // ru("8889").
        w().libraryBox->setCurrentIndex(3);
        click(tree, node(tree, ru("8889"), u("Тихий свет")));
        QCOMPARE(w().detailsView->toPlainText(), details(u("Тихий свет"), QStringLiteral("2"),
                                                         QStringLiteral("728; 880"), ru("8879")));
        // The name's ";" and quote shift nothing; the description shows its first line
        // without apostrophes, the name keeps its own.
        click(tree, node(tree, ru("8889"), u("Don't; \"stop")));
        // The value 20.5 written with a point shows with the window's comma.
        QCOMPARE(w().detailsView->toPlainText(),
                 details(u("Don't; \"stop"), QStringLiteral("1"), QStringLiteral("20,5"),
                         u("первая строка")));
    }

    void doubleClickAddsAProgramOrTogglesACategory() {
        start();
        QTreeWidget* tree = w().catalogueTree;
        QSignalSpy chosen(&controller(), &CatalogueController::programChosen);
        // At the start only the first library's first category is open.
        QCOMPARE(expanded(tree), (QList<bool>{true, false, false}));

        doubleClick(tree, node(tree, u("Расслабление")));
        QCOMPARE(expanded(tree), (QList<bool>{false, false, false}));
        doubleClick(tree, node(tree, u("Бодрость")));
        QCOMPARE(expanded(tree), (QList<bool>{false, false, true}));
        QCOMPARE(chosen.count(), 0);

        QTreeWidgetItem* program = node(tree, u("Бодрость"), u("Восход"));
        doubleClick(tree, program);
        QCOMPARE(chosen.count(), 1);
        const NodeRecord* record = controller().selectedProgram();
        QVERIFY(record);
        QCOMPARE(record->programId, QStringLiteral("306"));
        // A node record's text is "category;program;id".
        QCOMPARE(record->text, u("Бодрость;Восход;306"));
    }

    void searchStartsAtTheThirdCharacter() {
        start();
        QTreeWidget* tree = w().catalogueTree;
        const QStringList library = programNodes(tree);
        // One or two characters add the search entry ru("327") as a fifth library and select it,
        // but the tree keeps the library it showed.
        search(u("с"));
        QCOMPARE(w().libraryBox->count(), 5);
        QCOMPARE(w().libraryBox->currentIndex(), 4);
        QCOMPARE(w().libraryBox->itemText(4), ru("327"));
        QCOMPARE(programNodes(tree), library);
        search(u("в"));
        QCOMPARE(w().libraryBox->count(), 5);
        QCOMPARE(programNodes(tree), library);

        search(u("е"));
        // Each result sits under its own category, all opened, with one tree node per program
        // found.
        const QStringList results{u("Расслабление/Тёплый свет"), u("Сон и отдых/Лунный свет"),
                                  u("Бодрость/Свежая голова"), u("Дыхание/Свежий воздух"),
                                  u("Медитация/Внутренний свет")};
        QCOMPARE(programNodes(tree), results);
        QCOMPARE(expanded(tree), QList<bool>(5, true));
        QCOMPARE(controller().treeNodes().size(), 5);
        QCOMPARE(w().libraryBox->count(), 5);

        // A key that changes nothing repeats the same search.
        QTest::keyClick(w().searchEdit, Qt::Key_Left);
        QCOMPARE(programNodes(tree), results);
        // The library box's handler with the search entry chosen keeps the search.
        controller().chooseLibrary();
        QCOMPARE(programNodes(tree), results);
        QCOMPARE(w().searchEdit->text(), u("све"));
        QCOMPARE(w().libraryBox->count(), 5);

        // Results work as any tree: details and the node record of each program.
        click(tree, node(tree, u("Медитация"), u("Внутренний свет")));
        QVERIFY(w().detailsView->toPlainText().startsWith(ru("8880") + u(": Внутренний свет\n")));
        QCOMPARE(controller().selectedProgram()->text, u("Медитация;Внутренний свет;902"));
    }

    void searchMatches_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Matching ignores case, and a user program comes after the shipped ones.
        QTest::newRow("upper-case Cyrillic, user program last")
            << u("СВЕТ")
            << QStringList{u("Расслабление/Тёплый свет"), u("Сон и отдых/Лунный свет"),
                           u("Медитация/Внутренний свет"), ru("8889") + u("/Мой свет")};
        QTest::newRow("across libraries")
            << u("день")
            << QStringList{u("Бодрость/Активный день"), u("Концентрация/Долгий рабочий день"),
                           u("Спорт и восстановление/День плавания"), u("Времена года/Летний день"),
                           u("Ритм дня/Выходной день")};
        // The trailing space is part of the search, so only a name with a space after "день"
        // matches.
        QTest::newRow("trailing space")
            << u("день ") << QStringList{u("Спорт и восстановление/День плавания")};
        QTest::newRow("inside words")
            << u("дЫх")
            << QStringList{u("Сон и отдых/Ночной отдых"), u("Сон и отдых/Отдых после дороги"),
                           u("Бодрость/Второе дыхание"), u("Дыхание/Спокойное дыхание")};
        QTest::newRow("user program by its own name")
            << u("мой") << QStringList{ru("8889") + u("/Мой свет")};
        QTest::newRow("no match") << u("щщщ") << QStringList{};
    }
    void searchMatches() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        start([](sqlite3* db) {
            addUserProgram(db, QStringLiteral("10000"), u("Мой свет"), QString(),
                           {QStringLiteral("1")});
        });
        // Index 2 is a library other than the first, so the search must work from any starting
        // library.
        w().libraryBox->setCurrentIndex(2); // whichever library was shown before
        search(text);
        QCOMPARE(programNodes(w().catalogueTree), expected);
        QCOMPARE(controller().treeNodes().size(), expected.size());
        QCOMPARE(w().searchEdit->text(), text);
    }

    void searchByFrequency_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Every program with a step within 0.5 % of the number, its value beside it; 304 Hz is
        // in five programs of the shipped catalogue, 303,5 in a user program.
        const QString hz = QLatin1Char(' ') + ownRu("SessionTimeline", "Hz");
        // Five shipped programs have a 304 Hz step; each line is "category/program|value shown
        // beside it".
        const QStringList near304{u("Бодрость/Свежая голова|304") + hz,
                                  u("Спорт и восстановление/Восстановление мышц|304") + hz,
                                  u("Времена года/Ранняя весна|304") + hz,
                                  u("Ритм дня/Обеденный перерыв|304") + hz,
                                  u("Ритм дня/Завершение дня|304") + hz};
        // A number matches names too: "Тон 304" has no such step and shows no value.
        QTest::newRow("whole number") << u("304")
                                      << near304 + QStringList{ru("8889") + u("/Тон 304|"),
                                                               ru("8889") + u("/Мой|303,5") + hz};
        // "Тон 304" drops out here, since the unit makes the text a frequency only and no name
        // holds "304 Hz".
        QTest::newRow("with the unit")
            << u("304 Hz") << near304 + QStringList{ru("8889") + u("/Мой|303,5") + hz};
        QTest::newRow("decimal comma")
            << u("303,5") << near304 + QStringList{ru("8889") + u("/Мой|303,5") + hz};
        // 0.05 Hz either side of 10.
        QStringList at10;
        for (const char* node :
             {"Расслабление/Тихая гавань", "Сон и отдых/Тихая ночь", "Сон и отдых/Лунный свет",
              "Концентрация/Час чтения", "Дыхание/Свежий воздух", "Дыхание/Горный воздух",
              "Времена года/Смена погоды", "Настроение/Хорошее настроение",
              "Настроение/Внутреннее равновесие", "Настроение/Безмятежность",
              "Ритм дня/Долгая дорога"})
            at10 << u(node) + u("|10") + hz;
        // Written with a point and a fraction, the number still finds each step at 10 Hz.
        QTest::newRow("with a fraction") << u("10.0") << at10;
        QTest::newRow("no step there") << u("3000") << QStringList{};
    }
    void searchByFrequency() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        start([](sqlite3* db) {
            addUserProgram(db, QStringLiteral("10000"), u("Тон 304"), QString(),
                           {QStringLiteral("5")});
            addUserProgram(db, QStringLiteral("10001"), u("Мой"), QString(),
                           {QStringLiteral("50"), QStringLiteral("303,5")});
        });
        QTreeWidget* tree = w().catalogueTree;
        // The value column stays hidden until a frequency search finds something.
        QVERIFY(tree->isColumnHidden(1));
        search(text);
        QStringList shown;
        // Column 1 of each program node holds the matched frequency, or nothing for a match by
        // name.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            for (int p = 0; p < tree->topLevelItem(i)->childCount(); ++p)
                shown << tree->topLevelItem(i)->text(0) + QLatin1Char('/') +
                             tree->topLevelItem(i)->child(p)->text(0) + QLatin1Char('|') +
                             tree->topLevelItem(i)->child(p)->text(1);
        QCOMPARE(shown, expected);
        // An empty result keeps the column hidden; any result, even a name match such as "Тон
        // 304", shows it.
        QCOMPARE(tree->isColumnHidden(1), expected.isEmpty());
    }

    // Numbers, like names, are searched from the third character on: one or two leave the
    // library as it was shown.
    void searchByFrequencyStartsAtTheThirdCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searched");
        QTest::newRow("one digit") << u("1") << false;
        QTest::newRow("two digits") << u("10") << false;
        QTest::newRow("digit and comma") << u("7,") << false;
        QTest::newRow("three digits") << u("100") << true;
        QTest::newRow("decimal of three characters") << u("7,8") << true;
        // Three characters count even when the third is a space.
        QTest::newRow("two digits and a space") << u("10 ") << true;
        QTest::newRow("two digits and the unit") << u("10hz") << true;
    }
    void searchByFrequencyStartsAtTheThirdCharacter() {
        QFETCH(QString, text);
        QFETCH(bool, searched);
        start();
        QTreeWidget* tree = w().catalogueTree;
        const QStringList library = programNodes(tree);
        search(text);
        QCOMPARE(w().searchEdit->text(), text);
        if (searched) {
            // A search ran when the tree no longer shows the library it had.
            QVERIFY(programNodes(tree) != library);
        } else {
            QCOMPARE(programNodes(tree), library);
            QVERIFY(tree->isColumnHidden(1));
        }
    }

    void aProgramFoundByFrequencyWorksAsAnyOther() {
        start();
        QTreeWidget* tree = w().catalogueTree;
        // The Russian unit is accepted as well as "Hz", and the comma as decimal separator.
        search(u("727,5 гц"));
        QTreeWidgetItem* dawn = node(tree, u("Бодрость"), u("Восход"));
        QVERIFY(dawn);
        QCOMPARE(dawn->text(1), u("727,5 ") + ownRu("SessionTimeline", "Hz"));
        click(tree, dawn);
        QVERIFY(w().detailsView->toPlainText().startsWith(ru("8880") + u(": Восход\n")));
        QCOMPARE(controller().selectedProgram()->text, u("Бодрость;Восход;306"));
        // The composition takes the program's name, not the value beside it.
        QTest::mouseClick(w().addProgramButton, Qt::LeftButton);
        // Column 1 of the composition's first row holds the program's name only.
        QCOMPARE(w().compositionView->model()->index(0, 1).data().toString(), u("Восход"));

        // A search by name, or a library, shows no values.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(w().searchEdit, Qt::Key_Backspace);
        search(u("вос"));
        QVERIFY(tree->isColumnHidden(1));
        QVERIFY(node(tree, u("Бодрость"), u("Восход")));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w().searchEdit, Qt::Key_Backspace);
        // A leading space does not stop a frequency search.
        search(u(" 728"));
        QVERIFY(!tree->isColumnHidden(1));
        w().libraryBox->setCurrentIndex(1);
        // Choosing a library hides the value column again.
        QVERIFY(tree->isColumnHidden(1));
        QVERIFY(messages_.isEmpty());
    }

    void leavingTheSearchShowsALibrary() {
        start();
        QTreeWidget* tree = w().catalogueTree;
        const QStringList first = topLevel(tree);

        // Emptying the field shows the first library, whichever was chosen before.
        w().libraryBox->setCurrentIndex(1);
        // Three backspaces clear "дых" and so drop the search entry, leaving four libraries.
        search(u("дых"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w().searchEdit, Qt::Key_Backspace);
        QCOMPARE(w().libraryBox->count(), 4);
        QCOMPARE(w().libraryBox->currentIndex(), 0);
        QCOMPARE(topLevel(tree), first);
        QCOMPARE(expanded(tree), (QList<bool>{true, false, false}));

        // Choosing a library empties the field and drops the search entry.
        search(u("дых"));
        // Library 2 opens on its first category, "Времена года".
        w().libraryBox->setCurrentIndex(2);
        QCOMPARE(w().searchEdit->text(), QString());
        QCOMPARE(w().libraryBox->count(), 4);
        QCOMPARE(topLevel(tree).first(), u("Времена года"));
    }

    void searchEntryAndUserLibraryWhereverTheyStand() {
        // A fifth library ahead of the others puts the user library at position 4.
        start([](sqlite3* db) { exec(db, "insert into progs values (0, 401)"); });
        QComboBox* box = w().libraryBox;
        QCOMPARE(box->count(), 5);
        search(u("дых"));
        // The search entry then goes last, at index 5.
        QCOMPARE(box->count(), 6);
        QCOMPARE(box->currentIndex(), 5);
        QCOMPARE(box->itemText(5), ru("327"));
        QCOMPARE(programNodes(w().catalogueTree).size(), 4);

        // Saving drops the search entry and shows the user library, now at index 4.
        save(QStringLiteral("Mine"), {{QStringLiteral("100"), QStringLiteral("60")}});
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->currentIndex(), 4);
        QCOMPARE(w().searchEdit->text(), QString());
        QCOMPARE(programNodes(w().catalogueTree),
                 QStringList{ru("8889") + QStringLiteral("/Mine")});
    }

    void addFrequencyDialogAcceptsOnlyValidEntries() {
        start();
        // Four entries are accepted, at positions 0, 1, 3 and 10; the other seven are refused.
        const QList<Frequency> entries{
            {QStringLiteral("728"), QStringLiteral("300")},
            {QStringLiteral("880"), QStringLiteral("3"), true},
            {QStringLiteral("abc"), QStringLiteral("10")},
            {QStringLiteral("727,5"), QStringLiteral("10")},
            {QStringLiteral("1,000.5"), QStringLiteral("10")},
            {QStringLiteral("0"), QStringLiteral("10")},
            {QStringLiteral("100"), QStringLiteral("1.5")},
            {QStringLiteral("100"), QStringLiteral("1,5"), true},
            {QStringLiteral("100"), QStringLiteral("0")},
            {QString(), QStringLiteral("10")},
            {QStringLiteral("727.5"), QStringLiteral("05")},
        };
        // All eleven adds happen in one opening of the dialog, and its close button hides it
        // again.
        const QList<DialogState> states = addFrequencies(entries);
        QCOMPARE(states.size(), entries.size());
        QVERIFY(!part<AddStepDialog>(w(), "addStepDialog").isVisible());

        // The frequencies show with the window's decimal comma, whichever separator was typed,
        // and are kept with a point.
        QCOMPARE(gridRows(w().stepsGrid),
                 (QStringList{QStringLiteral("1|728|300"), QStringLiteral("2|880|180"),
                              QStringLiteral("3|727,5|10"), QStringLiteral("4|727,5|05")}));
        QStringList stored;
        for (const FrequencyRow& row : controller().programDraft().rows)
            stored << row.value;
        // Values typed with a comma are stored with a point: "727,5" becomes "727.5".
        QCOMPARE(stored, (QStringList{"728", "880", "727.5", "727.5"}));
        // Six messages for seven refusals: "abc", "1,000.5" and "0" refuse the frequency, "1.5",
        // "1,5" and "0" the duration, and the empty frequency is refused without a message.
        QCOMPARE(
            messages_,
            (QStringList{
                ownRu("zorvane::AddStepDialog",
                      "The frequency must be a positive decimal number, for example 727.5."),
                ownRu("zorvane::AddStepDialog",
                      "The frequency must be a positive decimal number, for example 727.5."),
                ownRu("zorvane::AddStepDialog",
                      "The frequency must be a positive decimal number, for example 727.5."),
                ownRu("zorvane::AddStepDialog", "The duration must be a whole positive number."),
                ownRu("zorvane::AddStepDialog", "The duration must be a whole positive number."),
                ownRu("zorvane::AddStepDialog", "The duration must be a whole positive number.")}));
        for (int i = 0; i < entries.size(); ++i) {
            // Positions 0, 1, 3 and the last one are the accepted entries.
            const bool added = i < 2 || i == 3 || i == entries.size() - 1;
            // An added frequency empties the fields and sets the unit back to seconds; a
            // refused one keeps what was typed for mending.
            QCOMPARE(states[i].value, added ? QString() : entries[i].value);
            QCOMPARE(states[i].duration, added ? QString() : entries[i].duration);
            QCOMPARE(states[i].unit, added ? 0 : int(entries[i].minutes));
        }
    }

    void frequencyGridMovesAndDeletes() {
        start();
        QTableWidget* grid = w().stepsGrid;
        addFrequencies({{QStringLiteral("100"), QStringLiteral("1")},
                        {QStringLiteral("200"), QStringLiteral("2")},
                        {QStringLiteral("300"), QStringLiteral("3")}});
        const QStringList original{QStringLiteral("1|100|1"), QStringLiteral("2|200|2"),
                                   QStringLiteral("3|300|3")};

        // Moving the first row up or the last row down leaves the grid as it was.
        clickRow(grid, 0);
        QTest::mouseClick(w().moveStepUpButton, Qt::LeftButton);
        QCOMPARE(gridRows(grid), original);
        clickRow(grid, 2);
        QTest::mouseClick(w().moveStepDownButton, Qt::LeftButton);
        QCOMPARE(gridRows(grid), original);

        clickRow(grid, 1);
        QTest::mouseClick(w().moveStepUpButton, Qt::LeftButton);
        // The moved row stays selected: 200 goes up to row 0 and the selection follows it.
        QCOMPARE(gridRows(grid), (QStringList{QStringLiteral("1|200|2"), QStringLiteral("2|100|1"),
                                              QStringLiteral("3|300|3")}));
        QCOMPARE(selectedRow(grid), 0);
        QTest::mouseClick(w().moveStepDownButton, Qt::LeftButton);
        QTest::mouseClick(w().moveStepDownButton, Qt::LeftButton);
        // Two moves down take 200 from row 0 to row 2, and the numbers in column 0 are written
        // again from 1.
        QCOMPARE(gridRows(grid), (QStringList{QStringLiteral("1|100|1"), QStringLiteral("2|300|3"),
                                              QStringLiteral("3|200|2")}));
        QCOMPARE(selectedRow(grid), 2);

        // Delete takes the first row's frequency, whichever row is selected.
        QTest::mouseClick(w().removeStepButton, Qt::LeftButton);
        // With row 2 selected, 100 in row 0 is removed.
        QCOMPARE(gridRows(grid),
                 (QStringList{QStringLiteral("1|300|3"), QStringLiteral("2|200|2")}));
        QTest::mouseClick(w().removeStepButton, Qt::LeftButton);
        QTest::mouseClick(w().removeStepButton, Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 0);
        // Remove and move on an empty grid do nothing.
        QTest::mouseClick(w().removeStepButton, Qt::LeftButton);
        QTest::mouseClick(w().moveStepUpButton, Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 0);
    }

    void savesGiveConsecutiveIdsAndShowTheUserLibrary() {
        start();
        QTreeWidget* tree = w().catalogueTree;
        const QString mine = ru("8889");

        // The short name is typed before save, which only fills the name and description.
        typeOver(w().shortNameEdit, QStringLiteral("C1"));
        save(QStringLiteral("Calm"),
             {{QStringLiteral("728"), QStringLiteral("300")},
              {QStringLiteral("880"), QStringLiteral("3"), true}},
             QStringLiteral("evening"));
        // The first save switches the tree to the user library, index 3, with its category open.
        QCOMPARE(w().libraryBox->currentIndex(), 3);
        QCOMPARE(programNodes(tree), QStringList{mine + QStringLiteral("/Calm")});
        QCOMPARE(expanded(tree), QList<bool>{true});
        // The editor is ready for the next program.
        QCOMPARE(w().stepsGrid->rowCount(), 0);
        QCOMPARE(w().descriptionEdit->toPlainText(), QString());
        // After a save the name fields go back to their default texts.
        QCOMPARE(w().programNameEdit->text(), ru("8887"));
        QCOMPARE(w().shortNameEdit->text(), ru("8888"));

        // The name left at its default text is saved under it; the tree was at the user
        // library already.
        save(QString(), {{QStringLiteral("1.5"), QStringLiteral("60")}}, u("две\nстроки"));
        // A search is left for the user library.
        search(u("дых"));
        // The search "дых" is cleared by this save and the user library shown again.
        save(QStringLiteral("Third"), {{QStringLiteral("42"), QStringLiteral("600")}});
        QCOMPARE(w().searchEdit->text(), QString());
        QCOMPARE(w().libraryBox->count(), 4);
        QCOMPARE(w().libraryBox->currentIndex(), 3);
        const QStringList saved{mine + QStringLiteral("/Calm"),
                                mine + QLatin1Char('/') + ru("8887"),
                                mine + QStringLiteral("/Third")};
        QCOMPARE(programNodes(tree), saved);
        QVERIFY(messages_.isEmpty());

        // Ids start at 10000 and go up by one; a name or short name left at its default text is
        // stored as that text, and minutes are stored as seconds.
        QCOMPARE(tableRows(databaseFile(), "select * from my_groups"),
                 (QStringList{QStringLiteral("10000|4|Calm|C1|evening"),
                              QStringLiteral("10001|4|") + ru("8887") + QLatin1Char('|') +
                                  ru("8888") + u("|две\nстроки"),
                              QStringLiteral("10002|4|Third|") + ru("8888") + QLatin1Char('|')}));
        QCOMPARE(tableRows(databaseFile(),
                           "select my_group_id, value, duration, order_id from my_frequences"),
                 (QStringList{QStringLiteral("10000|728|300|1"), QStringLiteral("10000|880|180|2"),
                              QStringLiteral("10001|1.5|60|1"), QStringLiteral("10002|42|600|1")}));

        // A saved program behaves as any other: details, search.
        click(tree, node(tree, mine, QStringLiteral("Third")));
        QVERIFY(w().detailsView->toPlainText().contains(ru("8882") + QStringLiteral(": 42\n")));
        search(QStringLiteral("thi"));
        QCOMPARE(programNodes(tree), QStringList{mine + QStringLiteral("/Third")});

        // The next start finds them, and the next id follows.
        window_.reset();
        start();
        w().libraryBox->setCurrentIndex(3);
        tree = w().catalogueTree;
        QCOMPARE(programNodes(tree), saved);
        save(QStringLiteral("Fourth"), {{QStringLiteral("7"), QStringLiteral("7")}});
        // The fourth save takes 10003, after the ids already stored.
        QCOMPARE(tableRows(databaseFile(), "select id from my_groups").last(),
                 QStringLiteral("10003"));
    }

    void saveNeedsANameAndFrequencies() {
        start();
        typeOver(w().programNameEdit, QStringLiteral("Nothing yet"));
        // No frequencies yet: nothing is saved.
        QTest::mouseClick(w().saveProgramButton, Qt::LeftButton);
        addFrequencies({{QStringLiteral("100"), QStringLiteral("60")}});
        typeOver(w().programNameEdit, QString());
        // An empty name is refused too, leaving the frequency in the grid and the first library
        // shown.
        QTest::mouseClick(w().saveProgramButton, Qt::LeftButton);
        QVERIFY(tableRows(databaseFile(), "select * from my_groups").isEmpty());
        QCOMPARE(w().stepsGrid->rowCount(), 1);
        QCOMPARE(w().libraryBox->currentIndex(), 0);
    }
};

// Creates the application and runs each private slot, with init before and cleanup after every
// test and every data row.
QTEST_MAIN(CatalogueWindowTest)
#include "catalogue_window_test.moc"
