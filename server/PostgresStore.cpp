#include "server/PostgresStore.h"

#include "server/CardBatch.h"
#include "server/SchemaVersion.h"
#include "server/SessionCookie.h"

namespace {

// Taken while the schema is checked, so that servers starting together do not race to
// create the same tables.
const char kSchemaLock[] = "SELECT pg_advisory_xact_lock(7310452193)";

// Migration 1 (see SchemaVersion.h); every statement may run again on a database made before
// versions were kept. Rank ties go to whoever reached the score first: a sequence orders them
// across servers.
const char kSchema[] =
    "CREATE SEQUENCE IF NOT EXISTS score_order;"
    "CREATE SEQUENCE IF NOT EXISTS session_order;"
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  id BIGSERIAL PRIMARY KEY, login TEXT NOT NULL UNIQUE, name BYTEA NOT NULL,"
    "  password TEXT NOT NULL, avatar INTEGER NOT NULL DEFAULT 1, value BYTEA,"
    "  score INTEGER, score_order BIGINT);"
    "CREATE INDEX IF NOT EXISTS accounts_rank ON accounts(score DESC, score_order)"
    "  WHERE score IS NOT NULL;"
    "CREATE TABLE IF NOT EXISTS sessions ("
    "  token TEXT PRIMARY KEY,"
    "  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    "  expires BIGINT NOT NULL, made BIGINT DEFAULT nextval('session_order'));"
    "ALTER TABLE sessions ADD COLUMN IF NOT EXISTS made BIGINT DEFAULT nextval('session_order');"
    "CREATE INDEX IF NOT EXISTS sessions_expires ON sessions(expires);"
    "CREATE INDEX IF NOT EXISTS sessions_account ON sessions(account_id, expires);"
    "CREATE TABLE IF NOT EXISTS friend_requests ("
    "  from_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    "  to_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    "  filed BIGSERIAL, PRIMARY KEY(from_id, to_id));"
    "CREATE INDEX IF NOT EXISTS friend_requests_to ON friend_requests(to_id, filed);"
    "CREATE TABLE IF NOT EXISTS friendships ("
    "  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    "  friend_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    "  cheer_time TEXT, made BIGSERIAL, PRIMARY KEY(account_id, friend_id));"
    "CREATE TABLE IF NOT EXISTS messages ("
    "  id BIGSERIAL PRIMARY KEY, to_id BIGINT NOT NULL, from_id BIGINT NOT NULL,"
    "  text BYTEA NOT NULL);"
    "CREATE INDEX IF NOT EXISTS messages_to ON messages(to_id, id);";
// Migration 2, the word books: the chosen book, each player's cards and their change numbers.
const char kBookSchema[] =
    "CREATE TABLE IF NOT EXISTS chosen_books ("
    "  account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
    "  book TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS card_owners ("
    "  account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
    "  last_change BIGINT NOT NULL, cards BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS cards ("
    "  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
    "  book TEXT NOT NULL, word INTEGER NOT NULL, stability DOUBLE PRECISION NOT NULL,"
    "  difficulty DOUBLE PRECISION NOT NULL, due BIGINT NOT NULL, last_review BIGINT NOT NULL,"
    "  reps INTEGER NOT NULL, lapses INTEGER NOT NULL, step INTEGER NOT NULL,"
    "  state INTEGER NOT NULL, last_wrong BIGINT NOT NULL, changed BIGINT NOT NULL,"
    "  PRIMARY KEY(account_id, book, word));"
    "CREATE INDEX IF NOT EXISTS cards_changed ON cards(account_id, changed);";

// Migration 3, the bounds on what is kept, added to a database of any age: when each message was
// queued (those queued before count from the column's making), and which requester a player refused
// when.
std::string BoundsSchema() {
    return "ALTER TABLE messages ADD COLUMN IF NOT EXISTS sent BIGINT NOT NULL DEFAULT " +
           std::to_string(static_cast<int64_t>(time(nullptr))) +
           ";"
           "CREATE TABLE IF NOT EXISTS friend_refusals ("
           "  from_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
           "  to_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
           "  refused_at BIGINT NOT NULL, PRIMARY KEY(from_id, to_id));"
           "CREATE INDEX IF NOT EXISTS friend_refusals_at ON friend_refusals(refused_at);"
           // Sessions opened before the column existed count as used least recently.
           "ALTER TABLE sessions ADD COLUMN IF NOT EXISTS used BIGINT NOT NULL DEFAULT 0;"
           // Accounts made before the column existed have none, and are told apart by login
           // only.
           "ALTER TABLE accounts ADD COLUMN IF NOT EXISTS skeleton TEXT;"
           "CREATE UNIQUE INDEX IF NOT EXISTS accounts_skeleton ON accounts(skeleton);";
}
// Past their lifetime, messages (and refusals past their wait) are dropped a few at a time
// with each new one, from the oldest: a short index range every time.
const int kExpiredBatch = 4;

// The SQLSTATE that CreateAccount reads as a login already taken.
const char kUniqueViolation[] = "23505";

// For statements where touching no row means that the target was missing or a condition did not
// hold; a failed statement is kept apart from that.
StoreStatus RowsStatus(const PgResult& result) {
    if (!result.ok()) return StoreStatus::Failed;
    return result.affected() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
}

}  // namespace

// The schema step borrows a connection, so an unreachable database or a wrong URI shows up here,
// with its message in `error`, and not at the first request.
std::unique_ptr<PostgresStore> PostgresStore::Open(const std::string& uri, std::string& error,
                                                   size_t connections, const std::string& password,
                                                   int waitMs) {
    std::unique_ptr<PostgresStore> store(new PostgresStore(uri, connections, password, waitMs));
    if (!store->CreateSchema(error)) return nullptr;
    return store;
}

bool PostgresStore::CreateSchema(std::string& error) {
    PgConnectionPool::Lease conn = pool_.Borrow();
    if (!conn) {
        error = pool_.lastError();
        return false;
    }
    // Starting servers take turns: the first migrates, the others find the version it wrote.
    PgResult begin = conn->Command("BEGIN");
    PgResult lock = begin.ok() ? conn->Command(kSchemaLock) : PgResult();
    if (!begin.ok() || !lock.ok() || !Migrate(*conn.get(), error)) {
        if (error.empty()) error = (!begin.ok() ? begin : lock).errorMessage();
        conn->Command("ROLLBACK");
        return false;
    }
    PgResult commit = conn->Command("COMMIT");
    if (!commit.ok()) error = commit.errorMessage();
    return commit.ok();
}

bool PostgresStore::Migrate(PgConnection& conn, std::string& error) {
    PgResult table = conn.Command(kSchemaVersionTable);
    PgResult read = table.ok() ? conn.Command(kSchemaVersionRead) : PgResult();
    if (!table.ok() || !read.ok() || read.rows() != 1) {
        error = (!table.ok() ? table : read).errorMessage();
        return false;
    }
    const int64_t version = read.Int(0, 0);
    if (version > kSchemaVersion) {
        error = NewerSchemaError(version);
        return false;
    }
    if (version == kSchemaVersion) return true;
    const std::string steps[] = {kSchema, kBookSchema, BoundsSchema()};
    for (int step = static_cast<int>(version); step < kSchemaVersion; ++step) {
        PgResult done = conn.Command(steps[step].c_str());
        if (!done.ok()) {
            error = done.errorMessage();
            return false;
        }
    }
    const std::string set = "DELETE FROM schema_version; INSERT INTO schema_version VALUES (" +
                            std::to_string(kSchemaVersion) + ")";
    PgResult written = conn.Command(set.c_str());
    if (!written.ok()) error = written.errorMessage();
    return written.ok();
}

StoreStatus PostgresStore::CheckWrite() {
    // A real change, committed: a database that cannot write its log fails it.
    return Run("UPDATE schema_version SET version = version", {}).ok() ? StoreStatus::Ok
                                                                       : StoreStatus::Failed;
}

StoreStatus PostgresStore::SchemaVersion(int64_t& version) {
    PgResult result = Run(kSchemaVersionRead, {});
    if (!result.ok() || result.rows() != 1) return StoreStatus::Failed;
    version = result.Int(0, 0);
    return StoreStatus::Ok;
}

// `sql` must be a string literal, as its address is the key of the connection's prepared
// statements. When no connection can be had the result is empty, which callers see as not ok, with
// no SQLSTATE. The lease ends on return, but the result owns its data and stays readable. A
// failure does not prove that nothing changed: a connection lost during execution may have left
// the statement committed.
PgResult PostgresStore::Run(const char* sql, const std::vector<PgParam>& params) {
    PgConnectionPool::Lease conn = pool_.Borrow();
    if (!conn) return PgResult();
    return conn->Run(sql, params);
}

// For updates and deletes whose caller needs to know that no row matched.
StoreStatus PostgresStore::Change(const char* sql, const std::vector<PgParam>& params) {
    return RowsStatus(Run(sql, params));
}

StoreStatus PostgresStore::CreateAccount(const std::string& login, const std::string& name,
                                         const std::string& passwordRecord,
                                         const std::string& skeleton) {
    // The skeleton's unique index refuses a look-alike as the login's refuses the same login.
    PgResult result =
        Run("INSERT INTO accounts(login, name, password, skeleton)"
            " VALUES($1, $2, $3, NULLIF($4, ''))",
            {PgParam::Text(login), PgParam::Bytes(name), PgParam::Text(passwordRecord),
             PgParam::Text(skeleton)});
    if (result.ok()) return StoreStatus::Ok;
    return result.sqlState() == kUniqueViolation ? StoreStatus::Exists : StoreStatus::Failed;
}

StoreStatus PostgresStore::FindAccount(const std::string& login, Account& out) {
    PgResult result = Run("SELECT id, login, name, password, avatar FROM accounts WHERE login = $1",
                          {PgParam::Text(login)});
    if (!result.ok()) return StoreStatus::Failed;
    // login is unique, so there is either no row or exactly one.
    if (result.rows() == 0) return StoreStatus::NotFound;
    out.id = result.Int(0, 0);
    out.login = result.Text(0, 1);
    out.name = result.Bytes(0, 2);
    out.passwordRecord = result.Text(0, 3);
    out.avatar = static_cast<int32_t>(result.Int(0, 4));
    return StoreStatus::Ok;
}

// Goes through the pool like any other statement, so Ok means both that a connection came free and
// that the server answered.
StoreStatus PostgresStore::Ping() {
    return Run("SELECT 1", {}).ok() ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus PostgresStore::CreateSession(const std::string& tokenDigest, int64_t accountId,
                                         int64_t expires, int keepPerAccount) {
    // One statement: a few sessions past their end go (through the expiry index, never a
    // scan), and so do the account's least recently used beyond keepPerAccount - 1.
    PgResult result =
        Run("WITH expired AS (DELETE FROM sessions WHERE token IN"
            "   (SELECT token FROM sessions WHERE expires <= $4 LIMIT 100)),"
            " surplus AS (DELETE FROM sessions WHERE token IN"
            "   (SELECT token FROM sessions WHERE account_id = $2"
            "    ORDER BY used DESC, made DESC OFFSET $5))"
            " INSERT INTO sessions(token, account_id, expires, used) VALUES($1, $2, $3, $6)",
            {PgParam::Text(tokenDigest), PgParam::Int(accountId), PgParam::Int(expires),
             PgParam::Int(expires - kSessionLifetimeSeconds), PgParam::Int(keepPerAccount - 1),
             PgParam::Int(expires - kSessionLifetimeSeconds - kSessionUseResolutionSeconds)});
    return result.ok() ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus PostgresStore::SessionAccount(const std::string& tokenDigest, int64_t now,
                                          Account& out) {
    // The use is written at most once a minute a session.
    PgResult result =
        Run("WITH used AS (UPDATE sessions SET used = $2"
            "   WHERE token = $1 AND expires > $2 AND used < $3)"
            " SELECT a.id, a.login, a.name, a.avatar FROM sessions s"
            " JOIN accounts a ON a.id = s.account_id WHERE s.token = $1 AND s.expires > $2",
            {PgParam::Text(tokenDigest), PgParam::Int(now),
             PgParam::Int(now - kSessionUseResolutionSeconds)});
    if (!result.ok()) return StoreStatus::Failed;
    if (result.rows() == 0) return StoreStatus::NotFound;
    out.id = result.Int(0, 0);
    out.login = result.Text(0, 1);
    out.name = result.Bytes(0, 2);
    out.avatar = static_cast<int32_t>(result.Int(0, 3));
    return StoreStatus::Ok;
}

// Deleting the same token again gives NotFound. A session past its end but not yet cleared away
// still gives Ok.
StoreStatus PostgresStore::DeleteSession(const std::string& tokenDigest) {
    return Change("DELETE FROM sessions WHERE token = $1", {PgParam::Text(tokenDigest)});
}

// Ok says that the statement ran, not that a row changed: an unknown accountId gives Ok too.
StoreStatus PostgresStore::SetAvatar(int64_t accountId, int32_t avatar) {
    PgResult result = Run("UPDATE accounts SET avatar = $1 WHERE id = $2",
                          {PgParam::Int(avatar), PgParam::Int(accountId)});
    return result.ok() ? StoreStatus::Ok : StoreStatus::Failed;
}

// The text is sent as raw bytes, so it need not be valid UTF-8. An empty text is stored as an
// empty value, not as NULL, and GetValue reports it as present.
StoreStatus PostgresStore::SetValue(int64_t accountId, const std::string& text) {
    PgResult result = Run("UPDATE accounts SET value = $1 WHERE id = $2",
                          {PgParam::Bytes(text), PgParam::Int(accountId)});
    return result.ok() ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus PostgresStore::GetValue(int64_t accountId, StoredValue& out) {
    PgResult result = Run("SELECT value FROM accounts WHERE id = $1", {PgParam::Int(accountId)});
    if (!result.ok()) return StoreStatus::Failed;
    if (result.rows() == 0) return StoreStatus::NotFound;
    // A NULL column means that no value was ever set, which is a different answer from an unknown
    // account (NotFound) and from an empty text.
    out.present = !result.IsNull(0, 0);
    out.text = out.present ? result.Bytes(0, 0) : std::string();
    return StoreStatus::Ok;
}

StoreStatus PostgresStore::SubmitScore(int64_t accountId, int32_t score) {
    // The comparison sits in the WHERE clause: a concurrent update of the same row makes
    // PostgreSQL re-check it against the newer score, so a better score is never undone.
    PgResult result =
        Run("UPDATE accounts SET score = $1, score_order = nextval('score_order')"
            " WHERE id = $2 AND (score IS NULL OR score < $1)",
            {PgParam::Int(score), PgParam::Int(accountId)});
    if (!result.ok()) return StoreStatus::Failed;
    return result.affected() > 0 ? StoreStatus::Ok : StoreStatus::Exists;
}

// Accounts that never submitted a score are left out. Among equal scores the lower score_order
// comes first: 90 with order 3 stands before 90 with order 7, and both before 80.
StoreStatus PostgresStore::Ranking(int limit, std::vector<RankEntry>& out) {
    PgResult result =
        Run("SELECT login, score, avatar FROM accounts WHERE score IS NOT NULL"
            " ORDER BY score DESC, score_order, id LIMIT $1",
            {PgParam::Int(limit)});
    out.clear();
    if (!result.ok()) return StoreStatus::Failed;
    for (int row = 0; row < result.rows(); ++row) {
        RankEntry entry;
        entry.login = result.Text(row, 0);
        entry.score = static_cast<int32_t>(result.Int(row, 1));
        entry.avatar = static_cast<int32_t>(result.Int(row, 2));
        out.push_back(entry);
    }
    return StoreStatus::Ok;
}

StoreStatus PostgresStore::FileFriendRequest(int64_t fromId, int64_t toId,
                                             const FriendRequestBounds& bounds, int64_t now) {
    // One statement: the checks, the request, the receiver's oldest beyond its bound (counted
    // in the statement's snapshot, which the new request is not in yet) and a few refusals
    // past their wait.
    PgResult result = Run(
        "WITH state AS (SELECT"
        "   EXISTS (SELECT 1 FROM friendships WHERE account_id = $1 AND friend_id = $2) OR"
        "   EXISTS (SELECT 1 FROM friend_requests WHERE from_id = $1 AND to_id = $2) AS already,"
        "   (SELECT count(*) FROM friend_requests WHERE from_id = $1) AS pending,"
        "   EXISTS (SELECT 1 FROM friend_refusals"
        "     WHERE from_id = $1 AND to_id = $2 AND refused_at > $5) AS refused),"
        " inserted AS (INSERT INTO friend_requests(from_id, to_id) SELECT $1, $2 FROM state"
        "   WHERE NOT already AND NOT refused AND pending < $3 ON CONFLICT DO NOTHING"
        "   RETURNING 1),"
        " trimmed AS (DELETE FROM friend_requests WHERE to_id = $2"
        "   AND EXISTS (SELECT 1 FROM inserted)"
        "   AND filed <= (SELECT filed FROM friend_requests WHERE to_id = $2"
        "     ORDER BY filed DESC LIMIT 1 OFFSET $4 - 1)),"
        " forgotten AS (DELETE FROM friend_refusals WHERE (from_id, to_id) IN (SELECT from_id, "
        "to_id"
        "   FROM friend_refusals WHERE refused_at <= $5 LIMIT $6))"
        " SELECT (SELECT already FROM state)::int, (SELECT count(*) FROM inserted),"
        "   (SELECT refused FROM state)::int",
        {PgParam::Int(fromId), PgParam::Int(toId), PgParam::Int(bounds.pendingPerRequester),
         PgParam::Int(bounds.waitingPerPlayer), PgParam::Int(now - bounds.refusedWaitSeconds),
         PgParam::Int(kExpiredBatch)});
    if (!result.ok() || result.rows() != 1) return StoreStatus::Failed;
    if (result.Int(0, 1) > 0) return StoreStatus::Ok;
    if (result.Int(0, 0) != 0) return StoreStatus::Exists;
    // Refused a short while ago: the requester is told nothing, and nothing waits.
    if (result.Int(0, 2) != 0) return StoreStatus::Ok;
    return StoreStatus::LimitReached;
}

StoreStatus PostgresStore::PendingRequests(int64_t toId, int limit,
                                           std::vector<std::string>& fromLogins) {
    PgResult result =
        Run("SELECT a.login FROM friend_requests r JOIN accounts a ON a.id = r.from_id"
            " WHERE r.to_id = $1 ORDER BY r.filed DESC LIMIT $2",
            {PgParam::Int(toId), PgParam::Int(limit)});
    fromLogins.clear();
    if (!result.ok()) return StoreStatus::Failed;
    for (int row = 0; row < result.rows(); ++row) fromLogins.push_back(result.Text(row, 0));
    return StoreStatus::Ok;
}

StoreStatus PostgresStore::AnswerFriendRequest(int64_t toId, int64_t fromId, bool accept,
                                               int64_t now) {
    // One statement, so one round trip and atomic: the request goes; on acceptance so does a
    // crossed request from this side, and the friendship is made both ways; on refusal the
    // time is noted.
    PgResult result = Run(
        "WITH answered AS (DELETE FROM friend_requests WHERE from_id = $2 AND to_id = $1"
        "   RETURNING 1),"
        " crossed AS (DELETE FROM friend_requests WHERE from_id = $1 AND to_id = $2"
        "   AND $3 AND EXISTS (SELECT 1 FROM answered)),"
        " linked AS (INSERT INTO friendships(account_id, friend_id)"
        "   SELECT pair.a, pair.b FROM (VALUES ($1::bigint, $2::bigint), ($2, $1)) AS pair(a, b)"
        "   WHERE $3 AND EXISTS (SELECT 1 FROM answered) ON CONFLICT DO NOTHING),"
        " refused AS (INSERT INTO friend_refusals(from_id, to_id, refused_at)"
        "   SELECT $2, $1, $4 WHERE NOT $3 AND EXISTS (SELECT 1 FROM answered)"
        "   ON CONFLICT (from_id, to_id) DO UPDATE SET refused_at = excluded.refused_at)"
        " SELECT count(*) FROM answered",
        {PgParam::Int(toId), PgParam::Int(fromId), PgParam::Text(accept ? "true" : "false"),
         PgParam::Int(now)});
    if (!result.ok() || result.rows() != 1) return StoreStatus::Failed;
    return result.Int(0, 0) > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
}

// Lists friends in the order the friendships were made.
StoreStatus PostgresStore::Friends(int64_t accountId, std::vector<FriendEntry>& out) {
    PgResult result =
        Run("SELECT a.login, a.name, a.avatar, f.cheer_time FROM friendships f"
            " JOIN accounts a ON a.id = f.friend_id WHERE f.account_id = $1 ORDER BY f.made",
            {PgParam::Int(accountId)});
    out.clear();
    if (!result.ok()) return StoreStatus::Failed;
    for (int row = 0; row < result.rows(); ++row) {
        FriendEntry entry;
        entry.login = result.Text(row, 0);
        entry.name = result.Bytes(row, 1);
        entry.avatar = static_cast<int32_t>(result.Int(row, 2));
        // NULL until SetCheerTime has run for this friend, and then read as an empty string.
        entry.cheerTime = result.Text(row, 3);
        out.push_back(entry);
    }
    return StoreStatus::Ok;
}

// Changes only the row from accountId to friendId; the friend's own row for the opposite direction
// keeps its time. NotFound means that the two are not friends.
StoreStatus PostgresStore::SetCheerTime(int64_t accountId, int64_t friendId,
                                        const std::string& time) {
    return Change("UPDATE friendships SET cheer_time = $1 WHERE account_id = $2 AND friend_id = $3",
                  {PgParam::Text(time), PgParam::Int(accountId), PgParam::Int(friendId)});
}

StoreStatus PostgresStore::QueueMessage(int64_t fromId, int64_t toId, const std::string& text,
                                        const ChatBounds& bounds, int64_t now) {
    // Messages to one receiver are numbered and committed in turn, under a lock held to the
    // end of the statement's transaction. Otherwise a lower number could commit after a
    // reader fetched a higher one, and DropMessagesUpTo would remove it unread. The same
    // statement drops the receiver's oldest beyond its bound (counted in the statement's
    // snapshot, which the new message is not in yet) and a few of the oldest anyone has that
    // are past their lifetime.
    PgResult result =
        Run("WITH turn AS (SELECT pg_advisory_xact_lock(7310, ($1::bigint % 2147483647)::int)),"
            " queued AS (INSERT INTO messages(to_id, from_id, text, sent)"
            "   SELECT $1::bigint, $2::bigint, $3, $5 FROM turn"
            "   WHERE NOT $4 OR EXISTS"
            "     (SELECT 1 FROM friendships WHERE account_id = $2 AND friend_id = $1)"
            "   OR EXISTS (SELECT 1 FROM friend_requests"
            "     WHERE (from_id = $2 AND to_id = $1) OR (from_id = $1 AND to_id = $2))"
            "   RETURNING 1),"
            " trimmed AS (DELETE FROM messages WHERE to_id = $1 AND EXISTS (SELECT 1 FROM queued)"
            "   AND id <= (SELECT id FROM messages WHERE to_id = $1 ORDER BY id DESC"
            "     LIMIT 1 OFFSET $6 - 1)),"
            " expired AS (DELETE FROM messages WHERE id IN (SELECT id FROM"
            "   (SELECT id, sent FROM messages ORDER BY id LIMIT $8) oldest WHERE sent < $7))"
            " SELECT count(*) FROM queued",
            {PgParam::Int(toId), PgParam::Int(fromId), PgParam::Bytes(text),
             PgParam::Text(bounds.friendsOnly ? "true" : "false"), PgParam::Int(now),
             PgParam::Int(bounds.waitingPerPlayer), PgParam::Int(now - bounds.lifetimeSeconds),
             PgParam::Int(kExpiredBatch)});
    if (!result.ok() || result.rows() != 1) return StoreStatus::Failed;
    return result.Int(0, 0) > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
}

StoreStatus PostgresStore::PeekMessages(int64_t toId, int limit, int64_t notBefore,
                                        std::vector<ChatMessage>& out) {
    PgResult result =
        Run("SELECT m.id, a.login, a.name, m.text FROM messages m"
            " JOIN accounts a ON a.id = m.from_id WHERE m.to_id = $1 AND m.sent >= $3"
            " ORDER BY m.id LIMIT $2",
            {PgParam::Int(toId), PgParam::Int(limit), PgParam::Int(notBefore)});
    out.clear();
    if (!result.ok()) return StoreStatus::Failed;
    for (int row = 0; row < result.rows(); ++row) {
        ChatMessage message;
        message.id = result.Int(row, 0);
        message.senderLogin = result.Text(row, 1);
        message.senderName = result.Bytes(row, 2);
        message.text = result.Bytes(row, 3);
        out.push_back(message);
    }
    return StoreStatus::Ok;
}

// Bounded by id so that messages queued since the peek survive: after reading 11, 12 and 15,
// dropping up to 15 keeps a 16 that came in meanwhile. Repeating the call is harmless and gives Ok
// even when nothing is left to delete.
StoreStatus PostgresStore::DropMessagesUpTo(int64_t toId, int64_t lastId) {
    PgResult result = Run("DELETE FROM messages WHERE to_id = $1 AND id <= $2",
                          {PgParam::Int(toId), PgParam::Int(lastId)});
    return result.ok() ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus PostgresStore::ChosenBook(int64_t accountId, std::string& book) {
    PgResult result =
        Run("SELECT book FROM chosen_books WHERE account_id = $1", {PgParam::Int(accountId)});
    if (!result.ok()) return StoreStatus::Failed;
    book = result.rows() > 0 ? result.Text(0, 0) : std::string();
    return StoreStatus::Ok;
}

StoreStatus PostgresStore::SetChosenBook(int64_t accountId, const std::string& book) {
    PgResult result =
        Run("INSERT INTO chosen_books(account_id, book) VALUES($1, $2)"
            " ON CONFLICT (account_id) DO UPDATE SET book = excluded.book",
            {PgParam::Int(accountId), PgParam::Text(book)});
    return result.ok() ? StoreStatus::Ok : StoreStatus::Failed;
}

namespace {

// The cards' values column by column, as array parameters ("{...}") of one statement. Book
// ids are [a-z0-9_]; each is quoted all the same, so that an id such as "null" stays a text.
std::vector<PgParam> CardColumns(const std::vector<StoredCard>& cards) {
    std::vector<std::string> columns(11, "{");
    for (const StoredCard& card : cards) {
        const std::string values[] = {
            "\"" + card.book + "\"",       std::to_string(card.word),
            ExactDecimal(card.stability),  ExactDecimal(card.difficulty),
            std::to_string(card.due),      std::to_string(card.lastReview),
            std::to_string(card.reps),     std::to_string(card.lapses),
            std::to_string(card.step),     std::to_string(card.state),
            std::to_string(card.lastWrong)};
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].size() > 1) columns[i] += ',';
            columns[i] += values[i];
        }
    }
    std::vector<PgParam> params;
    for (std::string& column : columns) params.push_back(PgParam::Text(column + "}"));
    return params;
}

}  // namespace

StoreStatus PostgresStore::StoreCards(int64_t accountId, const std::vector<StoredCard>& cards,
                                      int64_t maxCards, int& stored) {
    stored = 0;
    if (cards.empty()) return StoreStatus::Ok;
    PgConnectionPool::Lease conn = pool_.Borrow();
    if (!conn || !conn->Command("BEGIN").ok()) return StoreStatus::Failed;
    // The owner's row, made when missing, stays locked to the end: one player's batches are
    // stored one after another, so their change numbers commit in order and a fetch that has
    // seen one number has seen every lower one.
    PgResult owner = conn->Run(
        "INSERT INTO card_owners(account_id, last_change, cards) VALUES($1, 0, 0)"
        " ON CONFLICT (account_id) DO UPDATE SET account_id = excluded.account_id"
        " RETURNING last_change, cards",
        {PgParam::Int(accountId)});
    if (!owner.ok() || owner.rows() != 1) return StoreStatus::Failed;  // the lease rolls back
    int64_t lastChange = owner.Int(0, 0);
    int64_t held = owner.Int(0, 1);
    // One statement: count the new cards, and only when the cap holds, write the new and the
    // later reviews, each under its own change number, and the owner's counts.
    std::vector<PgParam> params = {PgParam::Int(accountId)};
    for (PgParam& column : CardColumns(cards)) params.push_back(std::move(column));
    params.push_back(PgParam::Int(lastChange));
    params.push_back(PgParam::Int(held));
    params.push_back(PgParam::Int(maxCards));
    params.push_back(PgParam::Int(static_cast<int64_t>(cards.size())));
    PgResult result = conn->Run(
        "WITH input AS (SELECT * FROM unnest($2::text[], $3::int[], $4::float8[], $5::float8[],"
        "   $6::bigint[], $7::bigint[], $8::int[], $9::int[], $10::int[], $11::int[],"
        "   $12::bigint[]) WITH ORDINALITY AS t(book, word, stability, difficulty, due,"
        "   last_review, reps, lapses, step, state, last_wrong, n)),"
        " fresh AS (SELECT count(*) AS n FROM input i WHERE NOT EXISTS (SELECT 1 FROM cards c"
        "   WHERE c.account_id = $1 AND c.book = i.book AND c.word = i.word)),"
        " allowed AS (SELECT $14::bigint + n <= $15::bigint AS yes FROM fresh),"
        " written AS (INSERT INTO cards(account_id, book, word, stability, difficulty, due,"
        "   last_review, reps, lapses, step, state, last_wrong, changed)"
        "   SELECT $1, book, word, stability, difficulty, due, last_review, reps, lapses, step,"
        "     state, last_wrong, $13::bigint + n FROM input WHERE (SELECT yes FROM allowed)"
        "   ON CONFLICT (account_id, book, word) DO UPDATE SET stability = excluded.stability,"
        "     difficulty = excluded.difficulty, due = excluded.due,"
        "     last_review = excluded.last_review, reps = excluded.reps,"
        "     lapses = excluded.lapses, step = excluded.step, state = excluded.state,"
        "     last_wrong = excluded.last_wrong, changed = excluded.changed"
        "     WHERE cards.last_review < excluded.last_review"
        "   RETURNING 1),"
        " counted AS (UPDATE card_owners SET last_change = $13::bigint + $16::bigint,"
        "   cards = $14::bigint + (SELECT n FROM fresh)"
        "   WHERE account_id = $1 AND EXISTS (SELECT 1 FROM written))"
        " SELECT (SELECT yes FROM allowed)::int, (SELECT count(*) FROM written)",
        params);
    if (!result.ok() || result.rows() != 1) return StoreStatus::Failed;
    if (result.Int(0, 0) == 0) return StoreStatus::LimitReached;  // nothing was written
    if (!conn->Command("COMMIT").ok()) return StoreStatus::Failed;
    stored = static_cast<int>(result.Int(0, 1));
    return StoreStatus::Ok;
}

StoreStatus PostgresStore::CardsChangedAfter(int64_t accountId, int64_t after, int limit,
                                             std::vector<StoredCard>& out, int64_t& latest) {
    out.clear();
    latest = 0;
    // One row with null cards when the owner has none past `after`; none before a first store.
    PgResult result =
        Run("SELECT o.last_change, c.book, c.word, c.stability, c.difficulty, c.due,"
            " c.last_review, c.reps, c.lapses, c.step, c.state, c.last_wrong, c.changed"
            " FROM card_owners o LEFT JOIN LATERAL (SELECT * FROM cards"
            "   WHERE account_id = o.account_id AND changed > $2 ORDER BY changed LIMIT $3) c"
            " ON true WHERE o.account_id = $1 ORDER BY c.changed",
            {PgParam::Int(accountId), PgParam::Int(after), PgParam::Int(limit)});
    if (!result.ok()) return StoreStatus::Failed;
    for (int row = 0; row < result.rows(); ++row) {
        latest = result.Int(row, 0);
        if (result.IsNull(row, 1)) continue;
        StoredCard card;
        card.book = result.Text(row, 1);
        card.word = static_cast<int32_t>(result.Int(row, 2));
        card.stability = result.Real(row, 3);
        card.difficulty = result.Real(row, 4);
        card.due = result.Int(row, 5);
        card.lastReview = result.Int(row, 6);
        card.reps = static_cast<int32_t>(result.Int(row, 7));
        card.lapses = static_cast<int32_t>(result.Int(row, 8));
        card.step = static_cast<int32_t>(result.Int(row, 9));
        card.state = static_cast<int32_t>(result.Int(row, 10));
        card.lastWrong = result.Int(row, 11);
        card.changed = result.Int(row, 12);
        out.push_back(card);
    }
    return StoreStatus::Ok;
}
