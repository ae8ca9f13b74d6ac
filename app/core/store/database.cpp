/*
 * Wraps the SQLite C API. A Database owns one connection, a Statement owns one prepared statement
 * on it, a TableReader walks a statement's rows, and a Transaction brackets work between BEGIN and
 * COMMIT. Failures become a DatabaseError carrying SQLite's extended code. A Statement keeps the
 * connection's raw pointer, so it must not outlive its Database.
 */
#include "app/core/store/database.h"

#include "link/workspace_files.h"

#include <sqlite3.h>

#include <utility>

namespace zorvane {

namespace {
QByteArray utf8(const QString& s) {
    return s.toUtf8();
}
} // namespace

Database::Database(const QString& path, bool readOnly) {
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time: SQLite need not lock it on every call.
    // The file is never reached through a link (its journals SQLite opens so by itself), and
    // SQLite refuses a link anywhere in the path: the folder's own links are resolved first.
    const int flags =
        SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW |
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(utf8(link::linkFreePath(path)).constData(), &db, flags, nullptr);
    // A failed open can still leave a handle, which carries the better message and must be closed;
    // without one, only the code's generic text is left.
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DatabaseError(message.toStdString(), rc);
    }
    db_ = db;
    // Waits up to 5 s for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // Error codes from this connection then carry extended codes, which DatabaseError::primaryCode
    // masks back to the primary one.
    sqlite3_extended_result_codes(db_, 1);
    if (readOnly)
        mapForReading();
}

Database::~Database() {
    sqlite3_close_v2(db_);
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

void Database::exec(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, utf8(sql).constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "database error";
        sqlite3_free(error);
        throw DatabaseError(message, sqlite3_extended_errcode(db_));
    }
}

bool Database::tryExec(const QString& sql) noexcept {
    return sqlite3_exec(db_, utf8(sql).constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Database::exec(const QString& sql, const QStringList& values) {
    Statement st = prepare(sql);
    st.bindAll(values);
    st.execute();
}

Statement Database::prepare(const QString& sql) {
    return Statement(db_, sql);
}

QString Database::fileName() const {
    return QString::fromUtf8(sqlite3_db_filename(db_, "main"));
}

namespace {
// Larger than any catalogue; SQLite maps only what the file holds.
constexpr const char* kMapFile = "PRAGMA mmap_size=1073741824";
constexpr const char* kUnmapFile = "PRAGMA mmap_size=0";
} // namespace

void Database::mapForReading() {
    // Where the mapping cannot be made, SQLite reads as it would without it.
    sqlite3_exec(db_, kMapFile, nullptr, nullptr, nullptr);
}

// Setting the size to zero unmaps the file; the page cache is released afterwards, so both the
// mapping and the cached pages are given back.
void Database::releaseCache() {
    sqlite3_exec(db_, kUnmapFile, nullptr, nullptr, nullptr);
    sqlite3_db_release_memory(db_);
}

bool Database::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

QString Database::lastError() const {
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray text = utf8(sql);
    // The byte length is passed, so the text need not end in NUL, and only its first statement is
    // prepared.
    if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr) !=
        SQLITE_OK)
        fail();
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

// The source is left holding a null statement, which its destructor finalizes harmlessly.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

void Statement::fail() const {
    throw DatabaseError(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
}

void Statement::bindText(int position, const QString& value) {
    const QByteArray bytes = utf8(value);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which are freed when this call returns.
    if (sqlite3_bind_text(stmt_, position, bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void Statement::bindUtf8(int position, QByteArrayView value) {
    // No copy is made. An empty view with no data is bound as "" because a null pointer would bind
    // NULL.
    if (sqlite3_bind_text(stmt_, position, value.data() ? value.data() : "", int(value.size()),
                          SQLITE_STATIC) != SQLITE_OK)
        fail();
}

void Statement::bindAll(const QStringList& values) {
    for (int i = 0; i < values.size(); ++i)
        bindText(i + 1, values[i]);
}

void Statement::bindInteger(int position, qint64 value) {
    if (sqlite3_bind_int64(stmt_, position, value) != SQLITE_OK)
        fail();
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is read before sqlite3_reset, which may replace the connection's message; the
    // reset leaves the statement ready to run again.
    const DatabaseError error(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
    sqlite3_reset(stmt_);
    throw error;
}

void Statement::execute() {
    while (step()) {
    }
    // Clearing the bindings stops any value of this run from carrying over into the next.
    reset();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QString Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!data)
        return {};
    // The length is read after the text, so it counts UTF-8 bytes.
    return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

QByteArrayView Statement::raw(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(stmt_, column)) : QByteArrayView();
}

std::optional<qint64> Statement::integer(int column) const {
    // A value stored as text or real gives nothing, even "12", and the caller must then read it as
    // text.
    if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER)
        return std::nullopt;
    return sqlite3_column_int64(stmt_, column);
}

TableReader::TableReader(Database& db, const QString& table)
    // Table names come from the program itself, never from outside.
    : st_(db.prepare(QStringLiteral("select * from \"%1\" order by id").arg(table))) {
    // Stepping at once places the reader on the first row, or at its end when the table is empty.
    hasRow_ = st_.step();
}

TableReader::TableReader(Statement query) : st_(std::move(query)) {
    hasRow_ = st_.step();
}

int TableReader::column(const QString& name) const {
    for (int c = 0; c < st_.columnCount(); ++c)
        if (st_.columnName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name).toStdString());
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.exec(QStringLiteral("BEGIN"));
}

// A failed statement may already have ended the transaction, so a rollback is tried only while one
// is open and not committed.
Transaction::~Transaction() {
    // A rollback that fails leaves the transaction to SQLite, which rolls it back when the
    // connection closes.
    if (!done_ && db_.inTransaction())
        db_.tryExec(QStringLiteral("ROLLBACK"));
}

void Transaction::commit() {
    db_.exec(QStringLiteral("COMMIT"));
    // Set only after COMMIT succeeds: when COMMIT throws, the destructor still rolls back.
    done_ = true;
}

} // namespace zorvane
