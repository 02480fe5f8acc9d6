/*
 * Opens a SQLite connection, keeps its compiled statements and runs them through short-lived
 * SqliteQuery objects. A query borrows its statement from Prepare, binds from left to right,
 * steps, and leaves it reset for the next use. Queries must therefore go before their connection,
 * and two alive at once must not use the same SQL pointer, or they would disturb each other's
 * bindings and rows.
 */
#include "server/SqliteConnection.h"

#include "server/ServiceLog.h"

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path, bool readOnly,
                                                         int busyMs, std::string& error) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_NOMUTEX |
                (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails; it carries the message and must
        // still be closed, after the message is copied.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // Set before any statement: another process (or a checkpoint) may hold the lock already.
    sqlite3_busy_timeout(db, busyMs);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::~SqliteConnection() {
    // sqlite3_close refuses while statements remain, so they are finalized first.
    for (auto& entry : statements_) sqlite3_finalize(entry.second);
    sqlite3_close(db_);
}

sqlite3_stmt* SqliteConnection::Prepare(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        LogStoreError("sqlite", sqlite3_errmsg(db_));
        return nullptr;
    }
    statements_[sql] = statement;
    return statement;
}

bool SqliteConnection::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    LogStoreError("sqlite", sqlite3_errmsg(db_));
    return false;
}

SqliteQuery::~SqliteQuery() {
    if (statement_) {
        // Until the reset, an unfinished statement can keep its transaction open. Bindings outlive
        // a reset, so they are cleared apart.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

SqliteQuery& SqliteQuery::Bind(int64_t value) {
    if (statement_ && sqlite3_bind_int64(statement_, ++index_, value) != SQLITE_OK) failed_ = true;
    return *this;
}

SqliteQuery& SqliteQuery::Bind(const std::string& value) {
    if (statement_ &&
        sqlite3_bind_text(statement_, ++index_, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        failed_ = true;
    }
    return *this;
}

SqliteQuery& SqliteQuery::BindReal(double value) {
    if (statement_ && sqlite3_bind_double(statement_, ++index_, value) != SQLITE_OK) failed_ = true;
    return *this;
}

int SqliteQuery::Step() {
    // A failed bind is remembered until here, so a partly bound statement is never run.
    if (statement_ == nullptr || failed_) return SQLITE_ERROR;
    // Extended codes keep the primary one in the low byte: 2067, a unique violation, masks to 19,
    // SQLITE_CONSTRAINT.
    int rc = sqlite3_step(statement_);
    // A constraint is an answer (a taken login, say), not a failure of the database.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CONSTRAINT) {
        LogStoreError("sqlite", sqlite3_errmsg(sqlite3_db_handle(statement_)));
    }
    return rc;
}

std::string SqliteQuery::Text(int column) const {
    // SQL NULL and empty text both come back empty; IsNull tells them apart.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
}
