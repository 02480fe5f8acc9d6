/*
 * Bulk-loads the starting cards and owner rows that the measured batches later update, once for
 * SQLite and once for PostgreSQL. Both versions write the same values by the same formulas, so a
 * change to one belongs in the other too. The accounts must exist beforehand, because the players
 * are found by login in the accounts table. Syncing is relaxed for the load, and after the commit
 * a checkpoint and ANALYZE run so that this work does not fall into the measured batches.
 */
#include "bench/cards_batch/CardFill.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <vector>

#include "bench/server_load/PlayerFill.h"

namespace {

// A review a day or so before the measured ones.
const long long kFilledReview = 1767225600;

// SQLite allocates the message, so it is copied into `error` and then released with sqlite3_free;
// it can be null, hence the "?".
bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = std::string(sql) + ": " + (message ? message : "?");
    sqlite3_free(message);
    return false;
}

// The error text belongs to the result, so it is copied before PQclear.
bool PgRun(PGconn* conn, const std::string& sql, std::string& error) {
    PGresult* result = PQexec(conn, sql.c_str());
    bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok) error = sql + ": " + PQresultErrorMessage(result);
    PQclear(result);
    return ok;
}

}  // namespace

bool FillSqliteCards(const std::string& path, int cardsEach, std::string& error) {
    sqlite3* db = OpenSqliteForFill(path, error);
    if (!db) return false;
    std::vector<long long> players;
    sqlite3_stmt* list = nullptr;
    // Takes logins that start with p and a digit: p17 is in, bench is out. The ids are gathered
    // before the load's transaction begins.
    if (sqlite3_prepare_v2(db, "SELECT id FROM accounts WHERE login GLOB 'p[0-9]*' ORDER BY id", -1,
                           &list, nullptr) == SQLITE_OK) {
        while (sqlite3_step(list) == SQLITE_ROW) players.push_back(sqlite3_column_int64(list, 0));
    }
    sqlite3_finalize(list);
    bool ok = Exec(db, "PRAGMA synchronous=OFF; BEGIN", error);
    sqlite3_stmt* card = nullptr;
    sqlite3_stmt* owner = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db,
                            "INSERT INTO cards(account_id, book, word, stability, difficulty, due,"
                            " last_review, reps, lapses, step, state, last_wrong, changed)"
                            " VALUES(?, 'band1', ?, ?, 5.25, ?, ?, 3, 0, 0, 2, 0, ?)",
                            -1, &card, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db,
                            "INSERT INTO card_owners(account_id, last_change, cards)"
                            " VALUES(?, ?, ?)",
                            -1, &owner, nullptr) == SQLITE_OK;
    // The first failure clears `ok`, which ends both loops and skips the COMMIT.
    for (size_t p = 0; ok && p < players.size(); ++p) {
        for (int word = 0; ok && word < cardsEach; ++word) {
            sqlite3_bind_int64(card, 1, players[p]);
            sqlite3_bind_int(card, 2, word);
            sqlite3_bind_double(card, 3, 1.5 + word % 97);
            sqlite3_bind_int64(card, 4, kFilledReview + 86400 * (1 + word % 30));
            sqlite3_bind_int64(card, 5, kFilledReview);
            // Change numbers run from 1 for word 0 to cardsEach for the last word. The owner row
            // below stores cardsEach as its last change, so with 1,000 cards the first new change
            // is 1001.
            sqlite3_bind_int(card, 6, word + 1);
            ok = sqlite3_step(card) == SQLITE_DONE;
            sqlite3_reset(card);
        }
        sqlite3_bind_int64(owner, 1, players[p]);
        sqlite3_bind_int(owner, 2, cardsEach);
        sqlite3_bind_int(owner, 3, cardsEach);
        ok = ok && sqlite3_step(owner) == SQLITE_DONE;
        sqlite3_reset(owner);
    }
    // Read before the finalize calls, which may replace the connection's message. If Exec failed,
    // its own text is kept.
    if (!ok && error.empty()) error = sqlite3_errmsg(db);
    sqlite3_finalize(card);
    sqlite3_finalize(owner);
    // The checkpoint has to follow the COMMIT, since it can't run inside the open write
    // transaction. When `ok` is already false nothing is committed, and closing the connection
    // rolls the load back.
    ok = ok && Exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE); ANALYZE", error);
    sqlite3_close(db);
    return ok;
}

bool FillPostgresCards(const std::string& uri, int cardsEach, std::string& error) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
        // A connection that failed still has to be released with PQfinish.
        PQfinish(conn);
        return false;
    }
    std::string each = std::to_string(cardsEach);
    std::string review = std::to_string(kFilledReview);
    // A failed step skips the rest, and closing the connection before COMMIT undoes the inserts.
    // The asynchronous commit setting ends with this session. For w = 0 the first insert gives
    // stability 1.5, a due time one day after the review and change number 1, as in the SQLite
    // loop.
    bool ok = PgRun(conn, "SET synchronous_commit = off", error) && PgRun(conn, "BEGIN", error) &&
              PgRun(conn,
                    "INSERT INTO cards(account_id, book, word, stability, difficulty, due,"
                    " last_review, reps, lapses, step, state, last_wrong, changed)"
                    " SELECT a.id, 'band1', w, 1.5 + w % 97, 5.25, " +
                        review + " + 86400 * (1 + w % 30), " + review +
                        ", 3, 0, 0, 2, 0, w + 1 FROM accounts a"
                        " CROSS JOIN generate_series(0, " +
                        each + " - 1) w WHERE a.login ~ '^p[0-9]+$' ORDER BY a.id, w",
                    error) &&
              PgRun(conn,
                    "INSERT INTO card_owners(account_id, last_change, cards) SELECT id, " + each +
                        ", " + each + " FROM accounts WHERE login ~ '^p[0-9]+$'",
                    error) &&
              PgRun(conn, "COMMIT", error) && PgRun(conn, "CHECKPOINT", error) &&
              PgRun(conn, "ANALYZE", error);
    PQfinish(conn);
    return ok;
}
