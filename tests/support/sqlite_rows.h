#pragma once

// Rows of a query on a database file, for checking what the program stored.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

// Every row as text, "|" between the columns, NULL as "NULL". The file is opened as the program
// opens it (never created), so that a journal left by a killed process is played back first;
// a query that does not prepare fails the test.
inline std::vector<std::string> queryRows(const std::filesystem::path& file,
                                          const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const auto* text = sqlite3_column_text(st, c);
                    row += (c ? "|" : "") +
                           std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
                }
                out.push_back(std::move(row));
            }
        } else {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    } else {
        ADD_FAILURE() << file << ": " << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return out;
}
