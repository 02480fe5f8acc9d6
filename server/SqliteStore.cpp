#include "server/SqliteStore.h"

#include "server/SessionCookie.h"

namespace {

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  id INTEGER PRIMARY KEY, login TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
    "  password TEXT NOT NULL, avatar INTEGER NOT NULL DEFAULT 1, value TEXT,"
    "  score INTEGER, score_at REAL);"
    "CREATE INDEX IF NOT EXISTS accounts_rank ON accounts(score DESC, score_at)"
    "  WHERE score IS NOT NULL;"
    "CREATE TABLE IF NOT EXISTS sessions ("
    "  token TEXT PRIMARY KEY, account_id INTEGER NOT NULL, expires INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS friend_requests ("
    "  from_id INTEGER NOT NULL, to_id INTEGER NOT NULL, PRIMARY KEY(from_id, to_id));"
    "CREATE INDEX IF NOT EXISTS friend_requests_to ON friend_requests(to_id);"
    "CREATE TABLE IF NOT EXISTS friendships ("
    "  account_id INTEGER NOT NULL, friend_id INTEGER NOT NULL, cheer_time TEXT,"
    "  PRIMARY KEY(account_id, friend_id));"
    "CREATE TABLE IF NOT EXISTS messages ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, to_id INTEGER NOT NULL,"
    "  from_id INTEGER NOT NULL, text TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS messages_to ON messages(to_id, id);";

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

}  // namespace

// One use of a cached statement: binds in order, steps, and resets on destruction.
class SqliteStore::Query {
public:
    Query(SqliteStore& store, const char* sql) : statement_(store.Prepare(sql)) {}
    ~Query() {
        if (statement_) {
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
    }
    bool ok() const { return statement_ != nullptr && !failed_; }
    Query& Bind(int64_t value) {
        if (statement_ && sqlite3_bind_int64(statement_, ++index_, value) != SQLITE_OK)
            failed_ = true;
        return *this;
    }
    Query& Bind(const std::string& value) {
        if (statement_ &&
            sqlite3_bind_text(statement_, ++index_, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            failed_ = true;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        if (!ok()) return SQLITE_ERROR;
        return sqlite3_step(statement_);
    }
    bool Run() { return Step() == SQLITE_DONE; }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
    int index_ = 0;
    bool failed_ = false;
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    if (!store->CreateSchema(error)) return nullptr;
    return store;
}

SqliteStore::~SqliteStore() {
    for (auto& entry : statements_) sqlite3_finalize(entry.second);
    sqlite3_close(db_);
}

bool SqliteStore::CreateSchema(std::string& error) {
    sqlite3_busy_timeout(db_, 5000);
    // WAL with NORMAL sync: a killed process never corrupts the file, and commits stay cheap.
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") ||
        !Exec("PRAGMA foreign_keys=ON;") || !Exec(kSchema)) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqliteStore::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        return nullptr;
    }
    statements_[sql] = statement;
    return statement;
}

StoreStatus SqliteStore::CreateAccount(const std::string& login, const std::string& name,
                                       const std::string& passwordRecord) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this, "INSERT INTO accounts(login, name, password) VALUES(?, ?, ?)");
    int rc = query.Bind(login).Bind(name).Bind(passwordRecord).Step();
    if (rc == SQLITE_DONE) return StoreStatus::Ok;
    return rc == SQLITE_CONSTRAINT ? StoreStatus::Exists : StoreStatus::Failed;
}

StoreStatus SqliteStore::FindAccount(const std::string& login, Account& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this, "SELECT id, login, name, password, avatar FROM accounts WHERE login = ?");
    int rc = query.Bind(login).Step();
    if (rc == SQLITE_DONE) return StoreStatus::NotFound;
    if (rc != SQLITE_ROW) return StoreStatus::Failed;
    out.id = sqlite3_column_int64(query.get(), 0);
    out.login = ColumnText(query.get(), 1);
    out.name = ColumnText(query.get(), 2);
    out.passwordRecord = ColumnText(query.get(), 3);
    out.avatar = sqlite3_column_int(query.get(), 4);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::CreateSession(const std::string& tokenDigest, int64_t accountId,
                                       int64_t expires) {
    std::lock_guard<std::mutex> lock(mutex_);
    {
        // Sessions past their end are dropped as new ones start, so the table stays small.
        Query purge(*this, "DELETE FROM sessions WHERE expires <= ?");
        purge.Bind(expires - kSessionLifetimeSeconds).Run();
    }
    Query query(*this, "INSERT INTO sessions(token, account_id, expires) VALUES(?, ?, ?)");
    return query.Bind(tokenDigest).Bind(accountId).Bind(expires).Run() ? StoreStatus::Ok
                                                                       : StoreStatus::Failed;
}

StoreStatus SqliteStore::SessionAccount(const std::string& tokenDigest, int64_t now, Account& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this,
                "SELECT a.id, a.login, a.name, a.avatar FROM sessions s"
                " JOIN accounts a ON a.id = s.account_id WHERE s.token = ? AND s.expires > ?");
    int rc = query.Bind(tokenDigest).Bind(now).Step();
    if (rc == SQLITE_DONE) return StoreStatus::NotFound;
    if (rc != SQLITE_ROW) return StoreStatus::Failed;
    out.id = sqlite3_column_int64(query.get(), 0);
    out.login = ColumnText(query.get(), 1);
    out.name = ColumnText(query.get(), 2);
    out.avatar = sqlite3_column_int(query.get(), 3);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::DeleteSession(const std::string& tokenDigest) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this, "DELETE FROM sessions WHERE token = ?");
    if (!query.Bind(tokenDigest).Run()) return StoreStatus::Failed;
    return sqlite3_changes(db_) > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
}

StoreStatus SqliteStore::SetAvatar(int64_t accountId, int32_t avatar) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this, "UPDATE accounts SET avatar = ? WHERE id = ?");
    return query.Bind(avatar).Bind(accountId).Run() ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::SetValue(int64_t accountId, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this, "UPDATE accounts SET value = ? WHERE id = ?");
    return query.Bind(text).Bind(accountId).Run() ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::GetValue(int64_t accountId, StoredValue& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this, "SELECT value FROM accounts WHERE id = ?");
    int rc = query.Bind(accountId).Step();
    if (rc == SQLITE_DONE) return StoreStatus::NotFound;
    if (rc != SQLITE_ROW) return StoreStatus::Failed;
    out.present = sqlite3_column_type(query.get(), 0) != SQLITE_NULL;
    out.text = ColumnText(query.get(), 0);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::SubmitScore(int64_t accountId, int32_t score) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this,
                "UPDATE accounts SET score = ?1, score_at = julianday('now')"
                " WHERE id = ?2 AND (score IS NULL OR score < ?1)");
    return query.Bind(score).Bind(accountId).Run() ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::Ranking(int limit, std::vector<RankEntry>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this,
                "SELECT login, score, avatar FROM accounts WHERE score IS NOT NULL"
                " ORDER BY score DESC, score_at, id LIMIT ?");
    query.Bind(limit);
    out.clear();
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        RankEntry entry;
        entry.login = ColumnText(query.get(), 0);
        entry.score = sqlite3_column_int(query.get(), 1);
        entry.avatar = sqlite3_column_int(query.get(), 2);
        out.push_back(entry);
    }
    return rc == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::FileFriendRequest(int64_t fromId, int64_t toId) {
    std::lock_guard<std::mutex> lock(mutex_);
    {
        Query friends(*this, "SELECT 1 FROM friendships WHERE account_id = ? AND friend_id = ?");
        int rc = friends.Bind(fromId).Bind(toId).Step();
        if (rc == SQLITE_ROW) return StoreStatus::Exists;
        if (rc != SQLITE_DONE) return StoreStatus::Failed;
    }
    Query query(*this, "INSERT OR IGNORE INTO friend_requests(from_id, to_id) VALUES(?, ?)");
    if (!query.Bind(fromId).Bind(toId).Run()) return StoreStatus::Failed;
    return sqlite3_changes(db_) > 0 ? StoreStatus::Ok : StoreStatus::Exists;
}

StoreStatus SqliteStore::PendingRequests(int64_t toId, std::vector<std::string>& fromLogins) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this,
                "SELECT a.login FROM friend_requests r JOIN accounts a ON a.id = r.from_id"
                " WHERE r.to_id = ? ORDER BY r.rowid");
    query.Bind(toId);
    fromLogins.clear();
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) fromLogins.push_back(ColumnText(query.get(), 0));
    return rc == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::AnswerFriendRequest(int64_t toId, int64_t fromId, bool accept) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Exec("BEGIN IMMEDIATE")) return StoreStatus::Failed;
    StoreStatus status = StoreStatus::Ok;
    {
        Query remove(*this, "DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?");
        if (!remove.Bind(fromId).Bind(toId).Run())
            status = StoreStatus::Failed;
        else if (sqlite3_changes(db_) == 0)
            status = StoreStatus::NotFound;
    }
    if (status == StoreStatus::Ok && accept) {
        // Friendship runs both ways, and a crossed request from this side is answered too.
        Query reverse(*this, "DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?");
        Query link(*this,
                   "INSERT OR IGNORE INTO friendships(account_id, friend_id) VALUES(?1, ?2),"
                   " (?2, ?1)");
        if (!reverse.Bind(toId).Bind(fromId).Run() || !link.Bind(toId).Bind(fromId).Run())
            status = StoreStatus::Failed;
    }
    if (!Exec(status == StoreStatus::Failed ? "ROLLBACK" : "COMMIT")) {
        Exec("ROLLBACK");
        return StoreStatus::Failed;
    }
    return status;
}

StoreStatus SqliteStore::Friends(int64_t accountId, std::vector<FriendEntry>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this,
                "SELECT a.login, a.name, a.avatar, f.cheer_time FROM friendships f"
                " JOIN accounts a ON a.id = f.friend_id WHERE f.account_id = ?"
                " ORDER BY f.rowid");
    query.Bind(accountId);
    out.clear();
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        FriendEntry entry;
        entry.login = ColumnText(query.get(), 0);
        entry.name = ColumnText(query.get(), 1);
        entry.avatar = sqlite3_column_int(query.get(), 2);
        entry.cheerTime = ColumnText(query.get(), 3);
        out.push_back(entry);
    }
    return rc == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::SetCheerTime(int64_t accountId, int64_t friendId,
                                      const std::string& time) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this,
                "UPDATE friendships SET cheer_time = ? WHERE account_id = ? AND friend_id = ?");
    if (!query.Bind(time).Bind(accountId).Bind(friendId).Run()) return StoreStatus::Failed;
    return sqlite3_changes(db_) > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
}

StoreStatus SqliteStore::QueueMessage(int64_t fromId, int64_t toId, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this, "INSERT INTO messages(to_id, from_id, text) VALUES(?, ?, ?)");
    return query.Bind(toId).Bind(fromId).Bind(text).Run() ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::PeekMessages(int64_t toId, int limit, std::vector<ChatMessage>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this,
                "SELECT m.id, a.login, a.name, m.text FROM messages m"
                " JOIN accounts a ON a.id = m.from_id WHERE m.to_id = ? ORDER BY m.id LIMIT ?");
    query.Bind(toId).Bind(limit);
    out.clear();
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        ChatMessage message;
        message.id = sqlite3_column_int64(query.get(), 0);
        message.senderLogin = ColumnText(query.get(), 1);
        message.senderName = ColumnText(query.get(), 2);
        message.text = ColumnText(query.get(), 3);
        out.push_back(message);
    }
    return rc == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::DropMessagesUpTo(int64_t toId, int64_t lastId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Query query(*this, "DELETE FROM messages WHERE to_id = ? AND id <= ?");
    return query.Bind(toId).Bind(lastId).Run() ? StoreStatus::Ok : StoreStatus::Failed;
}
