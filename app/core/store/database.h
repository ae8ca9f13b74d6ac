#pragma once

#include <QByteArrayView>
#include <QString>

#include <QStringList>
#include <optional>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zorvane {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message, int code = 0)
        : std::runtime_error(message), code_(code) {}
    // SQLite's extended result code; 0 when the error did not come from SQLite.
    int code() const { return code_; }
    int primaryCode() const { return code_ & 0xFF; }

private:
    int code_;
};

class Statement;

// A connection of the main program to its SQLite file, used by one thread at a time.
class Database {
public:
    Database() = default;
    explicit Database(const QString& path, bool readOnly = false);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;

    bool isOpen() const { return db_ != nullptr; }
    QString fileName() const;

    // Runs one or more statements without parameters.
    void exec(const QString& sql);
    // The same where a failure has nowhere to go (a destructor): false when it failed.
    bool tryExec(const QString& sql) noexcept;
    // Runs one statement, binding every value as text by position.
    void exec(const QString& sql, const QStringList& values);
    Statement prepare(const QString& sql);

    bool inTransaction() const;
    // Reads the file through a memory mapping: pages are used where they lie instead of being
    // copied into the cache. Read-only connections always read so.
    void mapForReading();
    // Gives back the pages cached while reading and the mapping; they are read again when
    // needed.
    void releaseCache();
    QString lastError() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;

    // Binds by position, as text; the column types of the table convert them.
    void bindText(int position, const QString& value);
    // Binds UTF-8 text that stays valid until the statement has run.
    void bindUtf8(int position, QByteArrayView value);
    void bindAll(const QStringList& values);
    void bindInteger(int position, qint64 value);
    // Steps once; returns true while a row is available.
    bool step();
    // Runs to completion and resets for the next set of parameters.
    void execute();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // A NULL reads as the empty text.
    QString text(int column) const;
    // The column's text as UTF-8 bytes, valid until the next step.
    QByteArrayView raw(int column) const;
    // The value when it is stored as an integer, which saves turning it into text.
    std::optional<qint64> integer(int column) const;

private:
    [[noreturn]] void fail() const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Reads one whole table, rows in ascending id, placed on the first row; columns are found
// by name regardless of case and read as text (NULL as the empty text).
class TableReader {
public:
    TableReader(Database& db, const QString& table);
    // The rows a prepared query answers, its parameters bound already.
    explicit TableReader(Statement query);

    bool atEnd() const { return !hasRow_; }
    void next() { hasRow_ = st_.step(); }
    int column(const QString& name) const;
    QString field(const QString& name) const { return st_.text(column(name)); }
    QString at(int column) const { return st_.text(column); }
    QByteArrayView raw(int column) const { return st_.raw(column); }
    std::optional<qint64> integer(int column) const { return st_.integer(column); }

private:
    Statement st_;
    bool hasRow_ = false;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace zorvane
