// The least a process must do to show what the program's first window shows of a catalogue:
// start, open the database, read the columns the program keeps with sqlite3_step as their own
// types into flat arrays, decode only the texts the first window shows (the library names, the
// first library's categories and the programs of the first, opened, category) and fill a tree
// with them in a shown window. With ZORVANE_REPORT_READY set it prints the same line as the
// program once the tree is filled; launch_bench times both.
//
// Usage: launch_floor <database> [language id]

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QTreeWidget>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// The stored form of a text: the decimal values of its UTF-16 code units joined by ".".
QString decode(std::string_view stored) {
    QString out;
    out.reserve(qsizetype(stored.size() / 4 + 1));
    char16_t unit = 0;
    bool any = false;
    for (const char c : stored) {
        if (c >= '0' && c <= '9') {
            unit = char16_t(unit * 10 + (c - '0'));
            any = true;
        } else if (any) {
            out += QChar(unit);
            unit = 0;
            any = false;
        }
    }
    if (any)
        out += QChar(unit);
    return out;
}

// Texts kept as their stored bytes, one after the other.
struct TextColumn {
    std::string bytes;
    std::vector<quint32> ends;
    void add(sqlite3_stmt* st, int column) {
        bytes.append(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                     size_t(sqlite3_column_bytes(st, column)));
        ends.push_back(quint32(bytes.size()));
    }
    std::string_view at(size_t i) const {
        const quint32 begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(bytes).substr(begin, ends[i] - begin);
    }
};

struct Catalogue {
    TextColumn versionNames, versionValues;
    std::vector<qint64> languageIds;
    TextColumn languageNames;
    std::vector<qint64> textIds, textLanguages;
    TextColumn texts;
    std::vector<qint64> libraryIds, libraryNameIds;
    TextColumn stepValues;
    std::vector<qint64> stepPrograms, stepDurations;
    std::vector<qint64> userStepValues, userStepPrograms, userStepDurations;
    std::vector<qint64> programIds, programLibraries, programCategories, programNames,
        programExtras;
    std::vector<qint64> userProgramIds, userProgramLibraries;
    TextColumn userNames, userShortNames, userDescriptions;
};

void query(sqlite3* db, const char* sql, const char* language,
           const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "launch_floor: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    if (language)
        sqlite3_bind_int64(st, 1, std::atoll(language));
    while (sqlite3_step(st) == SQLITE_ROW)
        row(st);
    sqlite3_finalize(st);
}

Catalogue read(const char* file, const char* language) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::exit(1);
    Catalogue c;
    const auto integer = [](sqlite3_stmt* st, int column) {
        return qint64(sqlite3_column_int64(st, column));
    };
    query(db, "select name, version from versions", nullptr, [&](sqlite3_stmt* st) {
        c.versionNames.add(st, 0);
        c.versionValues.add(st, 1);
    });
    query(db, "select id, value from languages", nullptr, [&](sqlite3_stmt* st) {
        c.languageIds.push_back(integer(st, 0));
        c.languageNames.add(st, 1);
    });
    query(db, "select id, lang_id, value from libraries where lang_id = ?1 or lang_id = 2",
          language, [&](sqlite3_stmt* st) {
              c.textIds.push_back(integer(st, 0));
              c.textLanguages.push_back(integer(st, 1));
              c.texts.add(st, 2);
          });
    query(db, "select id, lib_id from progs", nullptr, [&](sqlite3_stmt* st) {
        c.libraryIds.push_back(integer(st, 0));
        c.libraryNameIds.push_back(integer(st, 1));
    });
    query(db, "select value, group_id, duration from frequences", nullptr, [&](sqlite3_stmt* st) {
        c.stepValues.add(st, 0);
        c.stepPrograms.push_back(integer(st, 1));
        c.stepDurations.push_back(integer(st, 2));
    });
    query(db, "select value, my_group_id, duration from my_frequences", nullptr,
          [&](sqlite3_stmt* st) {
              c.userStepValues.push_back(integer(st, 0));
              c.userStepPrograms.push_back(integer(st, 1));
              c.userStepDurations.push_back(integer(st, 2));
          });
    query(db, "select id, prog_id, lib_id1, lib_id2, lib_id3 from groups", nullptr,
          [&](sqlite3_stmt* st) {
              c.programIds.push_back(integer(st, 0));
              c.programLibraries.push_back(integer(st, 1));
              c.programCategories.push_back(integer(st, 2));
              c.programNames.push_back(integer(st, 3));
              c.programExtras.push_back(integer(st, 4));
          });
    query(db, "select id, prog_id, name, name1, description from my_groups", nullptr,
          [&](sqlite3_stmt* st) {
              c.userProgramIds.push_back(integer(st, 0));
              c.userProgramLibraries.push_back(integer(st, 1));
              c.userNames.add(st, 2);
              c.userShortNames.add(st, 3);
              c.userDescriptions.add(st, 4);
          });
    sqlite3_close(db);
    return c;
}

// What the first window shows: the library names, the first library's categories, and the
// programs of its first category, which is opened.
void fill(const Catalogue& c, qint64 language, QComboBox* libraries, QTreeWidget* tree) {
    if (c.libraryIds.empty())
        std::exit(1);
    // The identifiers of the texts shown, each mapped to where its decoded text goes.
    QHash<qint64, QString> shown;
    for (const qint64 nameId : c.libraryNameIds)
        shown.insert(nameId, QString());
    const qint64 first = c.libraryIds.front();
    std::vector<qint64> categories;
    std::vector<size_t> firstCategoryPrograms;
    for (size_t i = 0; i < c.programIds.size(); ++i) {
        if (c.programLibraries[i] != first)
            continue;
        const qint64 category = c.programCategories[i];
        if (std::find(categories.begin(), categories.end(), category) == categories.end()) {
            categories.push_back(category);
            shown.insert(category, QString());
        }
        if (category == categories.front()) {
            firstCategoryPrograms.push_back(i);
            shown.insert(c.programNames[i], QString());
        }
    }
    for (size_t i = 0; i < c.textIds.size(); ++i)
        if (c.textLanguages[i] == language)
            if (const auto it = shown.find(c.textIds[i]); it != shown.end() && it->isEmpty())
                *it = decode(c.texts.at(i));

    for (const qint64 nameId : c.libraryNameIds)
        libraries->addItem(shown.value(nameId));
    QList<QTreeWidgetItem*> top;
    for (const qint64 category : categories) {
        auto* item = new QTreeWidgetItem(QStringList{shown.value(category)});
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        top << item;
    }
    for (const size_t i : firstCategoryPrograms)
        top.front()->addChild(new QTreeWidgetItem(QStringList{shown.value(c.programNames[i])}));
    tree->addTopLevelItems(top);
    top.front()->setExpanded(true);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_floor <database> [language id]\n");
        return 2;
    }
    const char* language = argc > 2 ? argv[2] : "1";
    QApplication app(argc, argv);
    QWidget window;
    window.resize(969, 708);
    auto* libraries = new QComboBox(&window);
    libraries->setGeometry(8, 112, 329, 24);
    auto* tree = new QTreeWidget(&window);
    tree->setHeaderHidden(true);
    tree->setGeometry(8, 144, 329, 313);
    window.show();
    // As the program does: the window is shown first, the catalogue read and shown once it is.
    QMetaObject::invokeMethod(
        &window,
        [&] {
            const Catalogue c = read(argv[1], language);
            fill(c, std::atoll(language), libraries, tree);
            if (qEnvironmentVariableIsSet("ZORVANE_REPORT_READY"))
                std::fputs("zorvane: ready\n", stderr);
        },
        Qt::QueuedConnection);
    return app.exec();
}
