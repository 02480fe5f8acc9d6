/*
 * Gives each test server a place to store its data and lets tests look into or change that data
 * behind the server's back. TestPostgresServer decides from the environment which database kind is
 * used; NewTestDatabase then returns either the SQLite path or the URI of a newly created
 * PostgreSQL database. That string is all the other functions need, as they tell the two kinds
 * apart by its form. Each operation opens its own connection and closes it before returning.
 */
#include "tests/server/TestDatabase.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "server/StoreLocation.h"

namespace {

// The caller owns the connection and ends it with PQfinish. libpq hands back an object even when
// connecting fails, so that one has to be finished here too.
PGconn* Connect(const std::string& uri) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot reach %s: %s", uri.c_str(), PQerrorMessage(conn));
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

// Succeeds only for statements that return no rows, since a query would report PGRES_TUPLES_OK
// instead.
bool Command(const std::string& uri, const std::string& sql) {
    PGconn* conn = Connect(uri);
    if (!conn) return false;
    PGresult* result = PQexec(conn, sql.c_str());
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok) std::fprintf(stderr, "%s: %s", sql.c_str(), PQresultErrorMessage(result));
    PQclear(result);
    PQfinish(conn);
    return ok;
}

// The database name is the last path segment of the URI.
std::string DatabaseName(const std::string& uri) {
    size_t slash = uri.rfind('/');
    return slash == std::string::npos ? std::string() : uri.substr(slash + 1);
}

std::string WithDatabase(const std::string& uri, const std::string& name) {
    return uri.substr(0, uri.rfind('/') + 1) + name;
}

}  // namespace

// TESVO_TEST_DB wins and is returned as it stands. Otherwise the first line of the named file
// counts, if it is a PostgreSQL location; a missing or empty file gives an empty string.
std::string TestPostgresServer() {
    if (const char* uri = std::getenv("TESVO_TEST_DB")) return uri;
    const char* file = std::getenv("TESVO_TEST_DB_FILE");
    std::string uri;
    if (file) {
        std::ifstream in(file);
        std::getline(in, uri);
    }
    return IsPostgresLocation(uri) ? uri : std::string();
}

std::string NewTestDatabase(const std::string& sqlitePath) {
    std::string server = TestPostgresServer();
    if (server.empty()) return sqlitePath;
    // Names made here only: the process id and a counter, never outside text.
    static std::atomic<int> counter{0};
    std::string name = "tesvo_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    // Process ids are reused, so a database left by an earlier run may bear this name. The
    // statements go separately because PostgreSQL runs several in one PQexec as a transaction,
    // where CREATE DATABASE is not allowed.
    if (!Command(server, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)") ||
        !Command(server, "CREATE DATABASE " + name)) {
        return std::string();
    }
    return WithDatabase(server, name);
}

void DropTestDatabase(const std::string& location) {
    std::string server = TestPostgresServer();
    if (server.empty() || !IsPostgresLocation(location)) return;
    std::string name = DatabaseName(location);
    // Only names with the prefix used by NewTestDatabase are dropped, so a URI of another database
    // is left alone.
    if (name.rfind("tesvo_test_", 0) == 0) {
        Command(server, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
}

// `out` is written only on success. PostgreSQL must return exactly one row, while for SQLite the
// first row is taken; both use its first column.
bool QueryTestDatabase(const std::string& location, const std::string& sql, int64_t& out) {
    if (IsPostgresLocation(location)) {
        PGconn* conn = Connect(location);
        if (!conn) return false;
        PGresult* result = PQexec(conn, sql.c_str());
        bool ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        if (ok) out = std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
        PQclear(result);
        PQfinish(conn);
        return ok;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually allocates a handle even when opening fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
              sqlite3_step(statement) == SQLITE_ROW;
    if (ok) out = sqlite3_column_int64(statement, 0);
    // The statement has to go first, because sqlite3_close refuses to close a connection that
    // still has one. Finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

bool ChangeTestDatabase(const std::string& location, const std::string& sql) {
    if (IsPostgresLocation(location)) {
        PGconn* conn = Connect(location);
        if (!conn) return false;
        PGresult* result = PQexec(conn, sql.c_str());
        bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        PQfinish(conn);
        return ok;
    }
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // The server may hold a lock on the file at this moment; SQLite then retries for up to 5
    // seconds instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
