/*
 * Writes players straight into the service's tables, over one SQLite or libpq connection per call.
 * The SQLite fills chain their steps with && inside one transaction, so the first failure skips
 * the COMMIT and closing the connection rolls the rows back; the PostgreSQL fill does the same on
 * the server side. Statistics are refreshed after the commit, so a failure there returns false
 * with the rows already stored. StoredPasswordRecord only reads.
 */
#include "bench/server_load/PlayerFill.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <ctime>

#include "server/StoreLocation.h"

namespace {

// A score a real game can reach, spread so that the ranking index has every shape of tie.
int ScoreOf(int player) {
    // 7919 and 4800 share no factor, so players 1 to 4800 get each score from 0 to 4799 once and
    // then the cycle repeats: player 1 gets 3119, and player 4801 ties with it.
    return (player * 7919) % 4800;
}

// Live for hours: the service's purge must leave them alone.
long long SessionExpiry() {
    return static_cast<long long>(std::time(nullptr)) + 6 * 3600;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = std::string(sql) + ": " + (message ? message : "?");
    sqlite3_free(message);
    return false;
}

// Runs a prepared insert once per row that `bind` fills; false on the first failure.
template <typename Bind>
bool InsertRows(sqlite3* db, const char* sql, long rows, Bind bind, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = std::string(sql) + ": " + sqlite3_errmsg(db);
        return false;
    }
    for (long row = 0; row < rows; ++row) {
        bind(statement, row);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            // The text is copied before sqlite3_finalize, which may change the connection's last
            // error.
            error = std::string(sql) + ": " + sqlite3_errmsg(db);
            sqlite3_finalize(statement);
            return false;
        }
        // A stepped statement must be reset before it takes new bindings; the compiled SQL is
        // kept, so it is parsed once for all rows.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return true;
}

// Ids of the filled players follow whatever accounts the database already has.
long long FirstSqliteId(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    // Stays 1 if the query fails; an empty table gives 1 as well, through COALESCE.
    long long next = 1;
    if (sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(id), 0) + 1 FROM accounts", -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        next = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return next;
}

bool PgRun(PGconn* conn, const std::string& sql, std::string& error) {
    PGresult* result = PQexec(conn, sql.c_str());
    bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    // The message belongs to the connection or result, so it is copied into `error` before
    // PQclear.
    if (!ok) error = sql + ": " + PQresultErrorMessage(result);
    PQclear(result);
    return ok;
}

}  // namespace

sqlite3* OpenSqliteForFill(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        error = "cannot open " + path;
        // sqlite3_open usually hands back a handle even when it fails, and that handle has to be
        // closed too.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

bool FillSqlitePlayers(const std::string& path, int players, int friendsEach,
                       const std::string& passwordRecord, std::string& error) {
    sqlite3* db = OpenSqliteForFill(path, error);
    if (!db) return false;
    long long first = FirstSqliteId(db);
    long long expires = SessionExpiry();
    // Rounds down: 5 friends each gives half = 2, so 4 friends. With 0 or 1 the friendship insert
    // has no rows, and its division by half is never reached.
    int half = friendsEach / 2;
    bool ok = Exec(db, "PRAGMA synchronous=OFF; BEGIN", error) &&
              InsertRows(
                  db,
                  "INSERT INTO accounts(id, login, name, password, score, score_at) "
                  "VALUES(?, ?, ?, ?, ?, ?)",
                  players,
                  [&](sqlite3_stmt* s, long row) {
                      std::string login = "p" + std::to_string(row + 1);
                      sqlite3_bind_int64(s, 1, first + row);
                      // TRANSIENT makes SQLite copy the text, as `login` is gone by the time
                      // InsertRows steps the statement. The password record outlives the whole
                      // insert, so STATIC avoids a copy per row.
                      sqlite3_bind_text(s, 2, login.c_str(), -1, SQLITE_TRANSIENT);
                      sqlite3_bind_text(s, 3, login.c_str(), -1, SQLITE_TRANSIENT);
                      sqlite3_bind_text(s, 4, passwordRecord.c_str(), -1, SQLITE_STATIC);
                      sqlite3_bind_int(s, 5, ScoreOf(row + 1));
                      // The row number stands in for a time, giving tied players a fixed order.
                      sqlite3_bind_double(s, 6, static_cast<double>(row));
                  },
                  error) &&
              InsertRows(
                  db, "INSERT OR IGNORE INTO friendships(account_id, friend_id) VALUES(?, ?)",
                  static_cast<long>(players) * half * 2,
                  [&](sqlite3_stmt* s, long row) {
                      // Two rows make one pair, one for each direction. With 10 players and half =
                      // 2, row 6 is pair 3: player 1 and k = 2, so it stores first+1 to first+3,
                      // and row 7 stores the reverse. The modulo wraps the end round, so player 9
                      // with k = 1 befriends player 0. When there are too few players for distinct
                      // pairs, the repeats are left to OR IGNORE.
                      long pair = row / 2, player = pair / half, k = pair % half + 1;
                      long long a = first + player, b = first + (player + k) % players;
                      sqlite3_bind_int64(s, 1, row % 2 ? b : a);
                      sqlite3_bind_int64(s, 2, row % 2 ? a : b);
                  },
                  error) &&
              InsertRows(
                  db, "INSERT INTO sessions(token, account_id, expires) VALUES(?, ?, ?)", players,
                  [&](sqlite3_stmt* s, long row) {
                      // Numbered by row from 0, so "fill0" belongs to p1 whatever id it got; the
                      // PostgreSQL fill numbers its tokens by account id instead.
                      std::string token = "fill" + std::to_string(row);
                      sqlite3_bind_text(s, 1, token.c_str(), -1, SQLITE_TRANSIENT);
                      sqlite3_bind_int64(s, 2, first + row);
                      sqlite3_bind_int64(s, 3, expires);
                  },
                  error) &&
              Exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE); ANALYZE", error);
    sqlite3_close(db);
    return ok;
}

bool FillSqliteFriendRequests(const std::string& path, const std::string& toLogin,
                              const std::string& butNot, int count, std::string& error) {
    sqlite3* db = OpenSqliteForFill(path, error);
    if (!db) return false;
    sqlite3_stmt* statement = nullptr;
    bool ok = Exec(db, "PRAGMA synchronous=OFF; BEGIN", error);
    if (ok && sqlite3_prepare_v2(db,
                                 "INSERT INTO friend_requests(from_id, to_id)"
                                 " SELECT a.id, t.id FROM accounts a,"
                                 " (SELECT id FROM accounts WHERE login = ?1) t"
                                 " WHERE a.login NOT IN (?1, ?2) ORDER BY a.id LIMIT ?3",
                                 -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        ok = false;
    }
    if (ok) {
        sqlite3_bind_text(statement, 1, toLogin.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, butNot.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 3, count);
        // All or nothing: with an unknown `toLogin` the subquery is empty and no row is inserted,
        // and with too few other accounts there are fewer than `count`. Either way the COMMIT
        // below is skipped.
        ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == count;
        if (!ok) error = "filing friend requests: " + std::string(sqlite3_errmsg(db));
    }
    // Done on failure too, since sqlite3_close refuses to close a connection with an open
    // statement; a null statement is harmless.
    sqlite3_finalize(statement);
    ok = ok && Exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE); ANALYZE", error);
    sqlite3_close(db);
    return ok;
}

bool FillPostgresPlayers(const std::string& uri, int players, const std::string& passwordRecord,
                         std::string& error) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
        // Needed even after a failed connect, as libpq still allocated the object.
        PQfinish(conn);
        return false;
    }
    std::string n = std::to_string(players);
    std::string expires = std::to_string(SessionExpiry());
    bool ok = PgRun(conn, "BEGIN", error);
    if (ok) {
        // One statement makes all rows on the server, with no round trip per player. The bigint
        // cast makes g a bigint too, so g * 7919 is computed in 64 bits; the score formula is the
        // one in ScoreOf.
        const char* sql =
            "INSERT INTO accounts(login, name, password, score, score_order) "
            "SELECT 'p' || g, convert_to('p' || g, 'UTF8'), $1, (g * 7919) % 4800, "
            "nextval('score_order') FROM generate_series(1, $2::bigint) g";
        const char* values[] = {passwordRecord.c_str(), n.c_str()};
        PGresult* result = PQexecParams(conn, sql, 2, nullptr, values, nullptr, nullptr, 0);
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) error = PQresultErrorMessage(result);
        PQclear(result);
    }
    // Ids are assigned by the database, so sessions are made by reading the accounts back. The
    // pattern matches every login starting with "p", including accounts that were there before.
    ok = ok &&
         PgRun(conn,
               "INSERT INTO sessions(token, account_id, expires) SELECT 'fill' || id, id, " +
                   expires + " FROM accounts WHERE login LIKE 'p%'",
               error) &&
         PgRun(conn, "COMMIT", error) && PgRun(conn, "ANALYZE", error);
    PQfinish(conn);
    return ok;
}

std::string StoredPasswordRecord(const std::string& location, const std::string& login) {
    std::string record;
    if (IsPostgresLocation(location)) {
        PGconn* conn = PQconnectdb(location.c_str());
        const char* values[] = {login.c_str()};
        // The connection needs no check of its own: on a failed one libpq returns a null result,
        // which reads as an error status and which PQclear accepts.
        PGresult* result = PQexecParams(conn, "SELECT password FROM accounts WHERE login = $1", 1,
                                        nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
            record = PQgetvalue(result, 0, 0);
        }
        PQclear(result);
        PQfinish(conn);
        return record;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    // Read-only also means that a missing file is an error and is not created.
    if (sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT password FROM accounts WHERE login = ?", -1, &statement,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, login.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // Copied into `record` here because SQLite's pointer dies with the statement.
            record = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return record;
}
