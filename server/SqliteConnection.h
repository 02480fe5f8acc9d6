#pragma once
// SqliteConnection: one SQLite connection with its prepared statements, prepared once and
// reused. Not thread-safe: one thread uses a connection at a time.

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

class SqliteConnection {
public:
    // Opens `path` for reading and writing (creating it) or read-only, waiting up to
    // `busyMs` for a lock; null and `error` on failure.
    static std::unique_ptr<SqliteConnection> Open(const std::string& path, bool readOnly,
                                                  int busyMs, std::string& error);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The cached statement for `sql` (a literal: its address is the key), or null.
    sqlite3_stmt* Prepare(const char* sql);
    bool Exec(const char* sql);
    int changes() const { return sqlite3_changes(db_); }
    const char* lastError() const { return sqlite3_errmsg(db_); }
    sqlite3* handle() { return db_; }

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}

    sqlite3* db_;
    std::map<const char*, sqlite3_stmt*> statements_;
};

// One use of a cached statement: binds in order, steps, and resets on destruction.
class SqliteQuery {
public:
    SqliteQuery(SqliteConnection& connection, const char* sql)
        : statement_(connection.Prepare(sql)) {}
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& Bind(int64_t value);
    SqliteQuery& Bind(const std::string& value);
    // A REAL value (named apart: an int argument would make Bind ambiguous).
    SqliteQuery& BindReal(double value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    bool Run() { return Step() == SQLITE_DONE; }

    int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const { return sqlite3_column_double(statement_, column); }
    std::string Text(int column) const;
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* statement_;
    int index_ = 0;
    bool failed_ = false;
};
