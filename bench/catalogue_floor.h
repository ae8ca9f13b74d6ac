#pragma once

// The least a load of the catalogue must do, shared by the floors of the benchmarks: read the
// columns the program keeps with sqlite3_step as their own types (integers as integers, texts
// as their bytes) into flat arrays, and decode only the texts the first window shows (the
// library names, the first library's categories and the programs of its first category, which
// is opened). Also what the kept fields weigh, the size the catalogue's memory is set against.

#include <QHash>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The stored form of a text: the decimal values of its UTF-16 code units joined by ".".
inline QString decodeStored(std::string_view stored) {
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
    size_t size() const { return ends.size(); }
    std::string_view at(size_t i) const {
        const quint32 begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(bytes).substr(begin, ends[i] - begin);
    }
};

struct FloorCatalogue {
    TextColumn versionNames, versionValues;
    std::vector<qint64> languageIds;
    TextColumn languageNames; // stored form
    std::vector<qint64> textIds, textLanguages;
    TextColumn texts; // stored form
    std::vector<qint64> libraryIds, libraryNameIds;
    TextColumn stepValues;
    std::vector<qint64> stepPrograms, stepDurations;
    std::vector<qint64> userStepValues, userStepPrograms, userStepDurations;
    std::vector<qint64> programIds, programLibraries, programCategories, programNames,
        programExtras;
    std::vector<qint64> userProgramIds, userProgramLibraries;
    TextColumn userNames, userShortNames, userDescriptions; // UTF-8
};

inline void floorQuery(sqlite3* db, const char* sql, const char* language,
                       const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "catalogue floor: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    if (language)
        sqlite3_bind_int64(st, 1, std::atoll(language));
    while (sqlite3_step(st) == SQLITE_ROW)
        row(st);
    sqlite3_finalize(st);
}

// `language` is the current language; the device labels' language "2" is held as well.
inline FloorCatalogue readFloorCatalogue(const char* file, const char* language = "1") {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::exit(1);
    // Mapped, as the program reads it, which spares copying each page into SQLite's cache.
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    FloorCatalogue c;
    const auto integer = [](sqlite3_stmt* st, int column) {
        return qint64(sqlite3_column_int64(st, column));
    };
    floorQuery(db, "select name, version from versions", nullptr, [&](sqlite3_stmt* st) {
        c.versionNames.add(st, 0);
        c.versionValues.add(st, 1);
    });
    floorQuery(db, "select id, value from languages", nullptr, [&](sqlite3_stmt* st) {
        c.languageIds.push_back(integer(st, 0));
        c.languageNames.add(st, 1);
    });
    floorQuery(db, "select id, lang_id, value from libraries where lang_id = ?1 or lang_id = 2",
               language, [&](sqlite3_stmt* st) {
                   c.textIds.push_back(integer(st, 0));
                   c.textLanguages.push_back(integer(st, 1));
                   c.texts.add(st, 2);
               });
    floorQuery(db, "select id, lib_id from progs", nullptr, [&](sqlite3_stmt* st) {
        c.libraryIds.push_back(integer(st, 0));
        c.libraryNameIds.push_back(integer(st, 1));
    });
    floorQuery(db, "select value, group_id, duration from frequences", nullptr,
               [&](sqlite3_stmt* st) {
                   c.stepValues.add(st, 0);
                   c.stepPrograms.push_back(integer(st, 1));
                   c.stepDurations.push_back(integer(st, 2));
               });
    floorQuery(db, "select value, my_group_id, duration from my_frequences", nullptr,
               [&](sqlite3_stmt* st) {
                   c.userStepValues.push_back(integer(st, 0));
                   c.userStepPrograms.push_back(integer(st, 1));
                   c.userStepDurations.push_back(integer(st, 2));
               });
    floorQuery(db, "select id, prog_id, lib_id1, lib_id2, lib_id3 from groups", nullptr,
               [&](sqlite3_stmt* st) {
                   c.programIds.push_back(integer(st, 0));
                   c.programLibraries.push_back(integer(st, 1));
                   c.programCategories.push_back(integer(st, 2));
                   c.programNames.push_back(integer(st, 3));
                   c.programExtras.push_back(integer(st, 4));
               });
    floorQuery(db, "select id, prog_id, name, name1, description from my_groups", nullptr,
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

// The texts the first window shows, decoded: the library names, the first library's
// categories, and the programs of its first category.
struct ShownTexts {
    QStringList libraries;
    QStringList categories;
    QStringList firstCategoryPrograms;
};

inline ShownTexts shownTexts(const FloorCatalogue& c, qint64 language) {
    ShownTexts out;
    if (c.libraryIds.empty())
        return out;
    // The identifiers of the texts shown, each mapped to where its decoded text goes.
    QHash<qint64, QString> shown;
    for (const qint64 nameId : c.libraryNameIds)
        shown.insert(nameId, QString());
    const qint64 first = c.libraryIds.front();
    std::vector<qint64> categories;
    std::vector<qint64> firstCategoryNames;
    for (size_t i = 0; i < c.programIds.size(); ++i) {
        if (c.programLibraries[i] != first)
            continue;
        const qint64 category = c.programCategories[i];
        if (std::find(categories.begin(), categories.end(), category) == categories.end()) {
            categories.push_back(category);
            shown.insert(category, QString());
        }
        if (category == categories.front()) {
            firstCategoryNames.push_back(c.programNames[i]);
            shown.insert(c.programNames[i], QString());
        }
    }
    for (size_t i = 0; i < c.textIds.size(); ++i)
        if (c.textLanguages[i] == language)
            if (const auto it = shown.find(c.textIds[i]); it != shown.end() && it->isEmpty())
                *it = decodeStored(c.texts.at(i));
    for (const qint64 nameId : c.libraryNameIds)
        out.libraries << shown.value(nameId);
    for (const qint64 category : categories)
        out.categories << shown.value(category);
    for (const qint64 name : firstCategoryNames)
        out.firstCategoryPrograms << shown.value(name);
    return out;
}

// What the kept fields weigh in a tight layout: texts as UTF-16 (2 bytes a code unit; the
// stored ones decoded, the user's read as UTF-8), a step's frequency as the bytes of its
// decimal, integers as 4 bytes where they fit in 32 bits and 8 where they do not.
inline size_t keptBytes(const FloorCatalogue& c) {
    size_t bytes = 0;
    const auto stored = [&](const TextColumn& column) {
        for (size_t i = 0; i < column.size(); ++i)
            bytes += 2 * size_t(decodeStored(column.at(i)).size());
    };
    const auto utf8 = [&](const TextColumn& column) {
        for (size_t i = 0; i < column.size(); ++i) {
            const std::string_view text = column.at(i);
            bytes += 2 * size_t(QString::fromUtf8(text.data(), qsizetype(text.size())).size());
        }
    };
    const auto raw = [&](const TextColumn& column) { bytes += column.bytes.size(); };
    const auto integers = [&](const std::vector<qint64>& column) {
        for (const qint64 value : column)
            bytes += value >= std::numeric_limits<qint32>::min() &&
                             value <= std::numeric_limits<qint32>::max()
                         ? 4
                         : 8;
    };
    utf8(c.versionNames);
    raw(c.versionValues);
    integers(c.languageIds);
    stored(c.languageNames);
    integers(c.textIds);
    integers(c.textLanguages);
    stored(c.texts);
    integers(c.libraryIds);
    integers(c.libraryNameIds);
    raw(c.stepValues);
    integers(c.stepPrograms);
    integers(c.stepDurations);
    integers(c.userStepValues);
    integers(c.userStepPrograms);
    integers(c.userStepDurations);
    for (const auto* column :
         {&c.programIds, &c.programLibraries, &c.programCategories, &c.programNames,
          &c.programExtras, &c.userProgramIds, &c.userProgramLibraries})
        integers(*column);
    utf8(c.userNames);
    utf8(c.userShortNames);
    utf8(c.userDescriptions);
    return bytes;
}

} // namespace bench
