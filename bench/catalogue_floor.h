#pragma once

// The least a load of the catalogue must do: read the columns the program keeps, as raw bytes,
// in the order the program reads them, and decode the stored texts of the languages it holds.
// Also what those kept fields weigh, the raw size the catalogue's memory is set against.

#include "app/core/texts/stored_text.h"

#include <sqlite3.h>

#include <cstdlib>

namespace bench {

struct KeptCatalogue {
    size_t bytes = 0;        // of every kept field
    size_t decodedTexts = 0; // characters of the texts, decoded
};

// `language` is the current language; the device labels' language "2" is held as well.
inline KeptCatalogue readKeptCatalogue(const QString& file, const char* language = "1") {
    struct Query {
        const char* sql;
        int textColumn; // the stored text to decode, or -1
    };
    // The program's own queries, down to the columns it keeps.
    const Query queries[] = {
        {"select name, version from versions", -1},
        {"select id, value from languages order by id", 1},
        {"select value from libraries order by id limit 1", -1},
        {"select id, lang_id, value from libraries where lang_id = ?1 or lang_id = '2'", 2},
        {"select id, lib_id from progs order by id", -1},
        {"select value, group_id, duration from frequences order by id", -1},
        {"select value, my_group_id, duration from my_frequences order by id", -1},
        {"select id, prog_id, lib_id1, lib_id2, lib_id3 from groups order by id", -1},
        {"select id, prog_id, name, name1, description from my_groups order by id", -1},
    };
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    // Mapped, which spares copying each page into SQLite's cache.
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    KeptCatalogue kept;
    for (const Query& query : queries) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, query.sql, -1, &st, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_bind_text(st, 1, language, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const int size = sqlite3_column_bytes(st, c);
                kept.bytes += size_t(size);
                if (c == query.textColumn)
                    kept.decodedTexts +=
                        size_t(zorvane::decodeStoredText(QByteArrayView(text, size)).size());
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return kept;
}

} // namespace bench
