/*
 * Stores numbered review batches straight into SQLite or PostgreSQL and times each one up to its
 * commit. Both timing functions first turn the logins into account ids; then, for each batch
 * number, they pick the account, build the cards with ReviewBatch, start the clock and run one
 * transaction. Opening the database, looking up ids and building cards stay outside the timed
 * span. A batch that can't be stored adds to `failed` and leaves no time, so `ms` holds committed
 * batches only. Batch numbers must keep rising from call to call, because both upserts skip a card
 * whose stored review is not older.
 */
#include "bench/cards_batch/AnchorBatches.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>

#include "bench/cards_batch/BatchPlan.h"
#include "server/CardBatch.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point began) {
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

// -1 stands for a login without an account as well as for a failed prepare. Finalizing a null
// statement does nothing, so one exit serves both cases.
long long SqliteId(sqlite3* db, const std::string& login) {
    sqlite3_stmt* query = nullptr;
    long long id = -1;
    if (sqlite3_prepare_v2(db, "SELECT id FROM accounts WHERE login = ?", -1, &query, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(query, 1, login.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(query) == SQLITE_ROW) id = sqlite3_column_int64(query, 0);
    }
    sqlite3_finalize(query);
    return id;
}

// Runs a statement that returns no rows. The outcome is kept before the reset, which readies the
// statement for new bindings. SQLITE_DONE also comes back when the upsert's WHERE skips the row,
// so true means no error, not a changed card.
bool Step(sqlite3_stmt* statement) {
    bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
}

// Prepared once for a whole run of batches and finalized by TimeSqliteBatches; StoreSqliteBatch
// only borrows them.
struct SqliteStatements {
    sqlite3_stmt* owned = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* owner = nullptr;
};

// Gives the cards the change numbers that follow the owner's last one: from 1000, 200 cards get
// 1001 to 1200 and the owner's row ends at 1200. After a failure `ok` stays false, the remaining
// statements are skipped and the transaction is rolled back.
bool StoreSqliteBatch(sqlite3* db, const SqliteStatements& s, long long id,
                      const std::vector<StoredCard>& cards) {
    // IMMEDIATE takes the write lock before last_change is read, so no other writer can move the
    // count between that read and the commit.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* upsert = s.upsert;
    sqlite3_stmt* owner = s.owner;
    sqlite3_bind_int64(s.owned, 1, id);
    // An account without an owner row makes `ok` false here, so nothing gets written for it.
    bool ok = sqlite3_step(s.owned) == SQLITE_ROW;
    long long lastChange = ok ? sqlite3_column_int64(s.owned, 0) : 0;
    sqlite3_reset(s.owned);
    for (const StoredCard& card : cards) {
        sqlite3_bind_int64(upsert, 1, id);
        sqlite3_bind_text(upsert, 2, card.book.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert, 3, card.word);
        sqlite3_bind_double(upsert, 4, card.stability);
        sqlite3_bind_double(upsert, 5, card.difficulty);
        sqlite3_bind_int64(upsert, 6, card.due);
        sqlite3_bind_int64(upsert, 7, card.lastReview);
        sqlite3_bind_int(upsert, 8, card.reps);
        sqlite3_bind_int(upsert, 9, card.lapses);
        sqlite3_bind_int(upsert, 10, card.step);
        sqlite3_bind_int(upsert, 11, card.state);
        sqlite3_bind_int64(upsert, 12, card.lastWrong);
        sqlite3_bind_int64(upsert, 13, ++lastChange);
        ok = ok && Step(upsert);
    }
    sqlite3_bind_int64(owner, 1, lastChange);
    sqlite3_bind_int64(owner, 2, id);
    ok = ok && Step(owner);
    // True needs both every statement and the COMMIT itself to succeed; a rollback that works
    // still yields false.
    return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK &&
           ok;
}

// Writes one field of every card as a PostgreSQL array literal: words 0, 1 and 2 give {0,1,2}, no
// cards give {}. Nothing is escaped here, so `field` has to return text that is already a valid
// element.
std::string PgArray(const std::vector<StoredCard>& cards, std::string (*field)(const StoredCard&)) {
    std::string array = "{";
    for (const StoredCard& card : cards) {
        if (array.size() > 1) array += ',';
        array += field(card);
    }
    return array + "}";
}

}  // namespace

Latencies TimeSqliteBatches(const std::string& path, const std::vector<std::string>& logins,
                            int first, int batches, int cardsEach) {
    Latencies result;
    sqlite3* db = nullptr;
    SqliteStatements s;
    // The first failing step ends the chain and leaves the later statements null; every batch then
    // counts as failed.
    bool open =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(
            db,
            "INSERT INTO cards(account_id, book, word, stability, difficulty, due,"
            " last_review, reps, lapses, step, state, last_wrong, changed)"
            " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT(account_id, book, word) DO UPDATE SET"
            " stability = excluded.stability, difficulty = excluded.difficulty,"
            " due = excluded.due, last_review = excluded.last_review,"
            " reps = excluded.reps, lapses = excluded.lapses, step = excluded.step,"
            " state = excluded.state, last_wrong = excluded.last_wrong,"
            " changed = excluded.changed WHERE excluded.last_review > cards.last_review",
            -1, &s.upsert, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "UPDATE card_owners SET last_change = ? WHERE account_id = ?", -1,
                           &s.owner, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT last_change FROM card_owners WHERE account_id = ?", -1,
                           &s.owned, nullptr) == SQLITE_OK;
    // Another connection may hold the write lock for a moment; wait up to 5 seconds for it before
    // a batch fails.
    sqlite3_busy_timeout(db, 5000);
    std::vector<long long> ids;
    // One entry for each login even when its lookup fails, so that an index into `ids` is also an
    // index into `logins`.
    for (const std::string& login : logins) ids.push_back(open ? SqliteId(db, login) : -1);
    int count = static_cast<int>(ids.size());
    for (int batch = first; batch < first + batches; ++batch) {
        // The same split that ReviewBatch makes: with 50 logins, batch 120 goes to index 20 as
        // part of round 2. `logins` must not be empty, as this divides by its size.
        size_t player = static_cast<size_t>(batch % count);
        std::vector<StoredCard> cards = ReviewBatch(batch, count, cardsEach);
        auto began = Clock::now();
        bool stored = open && ids[player] >= 0 && StoreSqliteBatch(db, s, ids[player], cards);
        if (stored) {
            result.ms.push_back(MillisecondsSince(began));
        } else {
            ++result.failed;
        }
    }
    // sqlite3_close refuses to close a connection with statements left, so they go first.
    sqlite3_finalize(s.owned);
    sqlite3_finalize(s.upsert);
    sqlite3_finalize(s.owner);
    sqlite3_close(db);
    return result;
}

Latencies TimePostgresBatches(const std::string& uri, const std::vector<std::string>& logins,
                              int first, int batches, int cardsEach) {
    Latencies result;
    // A failed connection shows up through the lookups below: libpq answers them with an error
    // status, the ids stay empty and the batches count as failed.
    PGconn* conn = PQconnectdb(uri.c_str());
    std::vector<std::string> ids;
    for (const std::string& login : logins) {
        const char* values[] = {login.c_str()};
        PGresult* found = PQexecParams(conn, "SELECT id FROM accounts WHERE login = $1", 1, nullptr,
                                       values, nullptr, nullptr, 0);
        // The id stays text, ready to be passed on as a parameter. It is copied into the vector
        // before PQclear frees the result that holds it.
        ids.push_back(PQresultStatus(found) == PGRES_TUPLES_OK && PQntuples(found) == 1
                          ? PQgetvalue(found, 0, 0)
                          : "");
        PQclear(found);
    }
    auto run = [conn](const char* sql, int count, const char* const* values) {
        PGresult* answer = PQexecParams(conn, sql, count, nullptr, values, nullptr, nullptr, 0);
        bool ok =
            PQresultStatus(answer) == PGRES_COMMAND_OK || PQresultStatus(answer) == PGRES_TUPLES_OK;
        PQclear(answer);
        return ok;
    };
    int count = static_cast<int>(ids.size());
    for (int batch = first; batch < first + batches; ++batch) {
        const std::string& id = ids[static_cast<size_t>(batch % count)];
        std::vector<StoredCard> cards = ReviewBatch(batch, count, cardsEach);
        // One array for each column, in the order of $2 to $12, so that a single statement carries
        // all the cards. A change of order here needs the same change in the unnest list.
        std::string columns[] = {
            PgArray(cards, [](const StoredCard& c) { return "\"" + c.book + "\""; }),
            PgArray(cards, [](const StoredCard& c) { return std::to_string(c.word); }),
            PgArray(cards, [](const StoredCard& c) { return ExactDecimal(c.stability); }),
            PgArray(cards, [](const StoredCard& c) { return ExactDecimal(c.difficulty); }),
            PgArray(cards, [](const StoredCard& c) { return std::to_string(c.due); }),
            PgArray(cards, [](const StoredCard& c) { return std::to_string(c.lastReview); }),
            PgArray(cards, [](const StoredCard& c) { return std::to_string(c.reps); }),
            PgArray(cards, [](const StoredCard& c) { return std::to_string(c.lapses); }),
            PgArray(cards, [](const StoredCard& c) { return std::to_string(c.step); }),
            PgArray(cards, [](const StoredCard& c) { return std::to_string(c.state); }),
            PgArray(cards, [](const StoredCard& c) { return std::to_string(c.lastWrong); })};
        // values[0] is $1, the account id, and columns[i] becomes $(i + 2). The pointers lean on
        // `id` and `columns`, which outlive the statements of this batch.
        const char* values[12] = {id.c_str()};
        for (int i = 0; i < 11; ++i) values[i + 1] = columns[i].c_str();
        auto began = Clock::now();
        // Four round trips are timed. FOR UPDATE holds the owner's row until the commit. The
        // `owner` part adds 200 and returns the old count as base, while n counts from 1: from
        // 1000, the cards get 1001 to 1200. The literal 200 has to equal kBatchCards. COMMIT is
        // sent only if all before it worked; in a failed transaction it would roll back and still
        // report PGRES_COMMAND_OK.
        bool stored =
            !id.empty() && run("BEGIN", 0, nullptr) &&
            run("SELECT last_change FROM card_owners WHERE account_id = $1 FOR UPDATE", 1,
                values) &&
            run("WITH input AS (SELECT * FROM unnest($2::text[], $3::int[], $4::float8[],"
                "   $5::float8[], $6::bigint[], $7::bigint[], $8::int[], $9::int[], $10::int[],"
                "   $11::int[], $12::bigint[]) WITH ORDINALITY AS t(book, word, stability,"
                "   difficulty, due, last_review, reps, lapses, step, state, last_wrong, n)),"
                " owner AS (UPDATE card_owners SET last_change = last_change + 200"
                "   WHERE account_id = $1 RETURNING last_change - 200 AS base)"
                " INSERT INTO cards(account_id, book, word, stability, difficulty, due,"
                "   last_review, reps, lapses, step, state, last_wrong, changed)"
                " SELECT $1, book, word, stability, difficulty, due, last_review, reps, lapses,"
                "   step, state, last_wrong, (SELECT base FROM owner) + n FROM input"
                " ON CONFLICT (account_id, book, word) DO UPDATE SET"
                "   stability = excluded.stability, difficulty = excluded.difficulty,"
                "   due = excluded.due, last_review = excluded.last_review, reps = excluded.reps,"
                "   lapses = excluded.lapses, step = excluded.step, state = excluded.state,"
                "   last_wrong = excluded.last_wrong, changed = excluded.changed"
                "   WHERE cards.last_review < excluded.last_review",
                12, values) &&
            run("COMMIT", 0, nullptr);
        if (stored) {
            result.ms.push_back(MillisecondsSince(began));
        } else {
            // Leaves a failed transaction; otherwise the next batch's statements would be refused
            // inside it. With no transaction open this only draws a warning.
            run("ROLLBACK", 0, nullptr);
            ++result.failed;
        }
    }
    PQfinish(conn);
    return result;
}
