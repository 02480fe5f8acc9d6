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

// Runs a query to its end, handing each row to `row`; Ok, or Failed on an error.
template <typename RowFunction>
StoreStatus EachRow(SqliteQuery& query, RowFunction row) {
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) row();
    return rc == SQLITE_DONE ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus Done(bool ran) {
    return ran ? StoreStatus::Ok : StoreStatus::Failed;
}

}  // namespace

// A reader connection borrowed from the pool for one call, opened when none is idle.
class SqliteStore::ReadLease {
public:
    explicit ReadLease(SqliteStore& store) : store_(store) {
        {
            std::lock_guard<std::mutex> lock(store_.poolMutex_);
            if (!store_.idleReaders_.empty()) {
                connection_ = std::move(store_.idleReaders_.back());
                store_.idleReaders_.pop_back();
            }
        }
        std::string error;
        if (!connection_) connection_ = SqliteConnection::Open(store_.path_, true, error);
    }
    ~ReadLease() {
        if (!connection_) return;
        std::lock_guard<std::mutex> lock(store_.poolMutex_);
        store_.idleReaders_.push_back(std::move(connection_));
    }
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    bool ok() const { return connection_ != nullptr; }
    SqliteConnection& connection() { return *connection_; }

private:
    SqliteStore& store_;
    std::unique_ptr<SqliteConnection> connection_;
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
    std::unique_ptr<SqliteConnection> writer = SqliteConnection::Open(path, false, error);
    if (!writer) return nullptr;
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, std::move(writer)));
    if (!store->CreateSchema(error)) return nullptr;
    return store;
}

SqliteStore::~SqliteStore() = default;

bool SqliteStore::CreateSchema(std::string& error) {
    // WAL with NORMAL sync: a killed process never corrupts the file, and commits stay cheap.
    if (!writer_->Exec("PRAGMA journal_mode=WAL;") ||
        !writer_->Exec("PRAGMA synchronous=NORMAL;") || !writer_->Exec(kSchema)) {
        error = writer_->lastError();
        return false;
    }
    return true;
}

StoreStatus SqliteStore::CreateAccount(const std::string& login, const std::string& name,
                                       const std::string& passwordRecord) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    SqliteQuery query(*writer_, "INSERT INTO accounts(login, name, password) VALUES(?, ?, ?)");
    int rc = query.Bind(login).Bind(name).Bind(passwordRecord).Step();
    if (rc == SQLITE_DONE) return StoreStatus::Ok;
    return rc == SQLITE_CONSTRAINT ? StoreStatus::Exists : StoreStatus::Failed;
}

StoreStatus SqliteStore::FindAccount(const std::string& login, Account& out) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT id, login, name, password, avatar FROM accounts WHERE login = ?");
    int rc = query.Bind(login).Step();
    if (rc == SQLITE_DONE) return StoreStatus::NotFound;
    if (rc != SQLITE_ROW) return StoreStatus::Failed;
    out.id = query.Int(0);
    out.login = query.Text(1);
    out.name = query.Text(2);
    out.passwordRecord = query.Text(3);
    out.avatar = static_cast<int32_t>(query.Int(4));
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::CreateSession(const std::string& tokenDigest, int64_t accountId,
                                       int64_t expires) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    {
        // Sessions past their end are dropped as new ones start, so the table stays small.
        SqliteQuery purge(*writer_, "DELETE FROM sessions WHERE expires <= ?");
        purge.Bind(expires - kSessionLifetimeSeconds).Run();
    }
    SqliteQuery query(*writer_, "INSERT INTO sessions(token, account_id, expires) VALUES(?, ?, ?)");
    return Done(query.Bind(tokenDigest).Bind(accountId).Bind(expires).Run());
}

StoreStatus SqliteStore::SessionAccount(const std::string& tokenDigest, int64_t now, Account& out) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT a.id, a.login, a.name, a.avatar FROM sessions s"
                      " JOIN accounts a ON a.id = s.account_id"
                      " WHERE s.token = ? AND s.expires > ?");
    int rc = query.Bind(tokenDigest).Bind(now).Step();
    if (rc == SQLITE_DONE) return StoreStatus::NotFound;
    if (rc != SQLITE_ROW) return StoreStatus::Failed;
    out.id = query.Int(0);
    out.login = query.Text(1);
    out.name = query.Text(2);
    out.avatar = static_cast<int32_t>(query.Int(3));
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::DeleteSession(const std::string& tokenDigest) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    SqliteQuery query(*writer_, "DELETE FROM sessions WHERE token = ?");
    if (!query.Bind(tokenDigest).Run()) return StoreStatus::Failed;
    return writer_->changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
}

StoreStatus SqliteStore::SetAvatar(int64_t accountId, int32_t avatar) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    SqliteQuery query(*writer_, "UPDATE accounts SET avatar = ? WHERE id = ?");
    return Done(query.Bind(avatar).Bind(accountId).Run());
}

StoreStatus SqliteStore::SetValue(int64_t accountId, const std::string& text) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    SqliteQuery query(*writer_, "UPDATE accounts SET value = ? WHERE id = ?");
    return Done(query.Bind(text).Bind(accountId).Run());
}

StoreStatus SqliteStore::GetValue(int64_t accountId, StoredValue& out) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(), "SELECT value FROM accounts WHERE id = ?");
    int rc = query.Bind(accountId).Step();
    if (rc == SQLITE_DONE) return StoreStatus::NotFound;
    if (rc != SQLITE_ROW) return StoreStatus::Failed;
    out.present = !query.IsNull(0);
    out.text = query.Text(0);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::SubmitScore(int64_t accountId, int32_t score) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    SqliteQuery query(*writer_,
                      "UPDATE accounts SET score = ?1, score_at = julianday('now')"
                      " WHERE id = ?2 AND (score IS NULL OR score < ?1)");
    return Done(query.Bind(score).Bind(accountId).Run());
}

StoreStatus SqliteStore::Ranking(int limit, std::vector<RankEntry>& out) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT login, score, avatar FROM accounts WHERE score IS NOT NULL"
                      " ORDER BY score DESC, score_at, id LIMIT ?");
    query.Bind(limit);
    out.clear();
    return EachRow(query, [&] {
        out.push_back({query.Text(0), static_cast<int32_t>(query.Int(1)),
                       static_cast<int32_t>(query.Int(2))});
    });
}

StoreStatus SqliteStore::FileFriendRequest(int64_t fromId, int64_t toId) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    {
        SqliteQuery friends(*writer_,
                            "SELECT 1 FROM friendships WHERE account_id = ? AND friend_id = ?");
        int rc = friends.Bind(fromId).Bind(toId).Step();
        if (rc == SQLITE_ROW) return StoreStatus::Exists;
        if (rc != SQLITE_DONE) return StoreStatus::Failed;
    }
    SqliteQuery query(*writer_,
                      "INSERT OR IGNORE INTO friend_requests(from_id, to_id) VALUES(?, ?)");
    if (!query.Bind(fromId).Bind(toId).Run()) return StoreStatus::Failed;
    return writer_->changes() > 0 ? StoreStatus::Ok : StoreStatus::Exists;
}

StoreStatus SqliteStore::PendingRequests(int64_t toId, std::vector<std::string>& fromLogins) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT a.login FROM friend_requests r JOIN accounts a ON a.id = r.from_id"
                      " WHERE r.to_id = ? ORDER BY r.rowid");
    query.Bind(toId);
    fromLogins.clear();
    return EachRow(query, [&] { fromLogins.push_back(query.Text(0)); });
}

StoreStatus SqliteStore::AnswerFriendRequest(int64_t toId, int64_t fromId, bool accept) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (!writer_->Exec("BEGIN IMMEDIATE")) return StoreStatus::Failed;
    StoreStatus status = StoreStatus::Ok;
    {
        SqliteQuery remove(*writer_, "DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?");
        if (!remove.Bind(fromId).Bind(toId).Run()) {
            status = StoreStatus::Failed;
        } else if (writer_->changes() == 0) {
            status = StoreStatus::NotFound;
        }
    }
    if (status == StoreStatus::Ok && accept) {
        // Friendship runs both ways, and a crossed request from this side is answered too.
        SqliteQuery reverse(*writer_,
                            "DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?");
        SqliteQuery link(*writer_,
                         "INSERT OR IGNORE INTO friendships(account_id, friend_id)"
                         " VALUES(?1, ?2), (?2, ?1)");
        if (!reverse.Bind(toId).Bind(fromId).Run() || !link.Bind(toId).Bind(fromId).Run()) {
            status = StoreStatus::Failed;
        }
    }
    if (!writer_->Exec(status == StoreStatus::Failed ? "ROLLBACK" : "COMMIT")) {
        writer_->Exec("ROLLBACK");
        return StoreStatus::Failed;
    }
    return status;
}

StoreStatus SqliteStore::Friends(int64_t accountId, std::vector<FriendEntry>& out) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT a.login, a.name, a.avatar, f.cheer_time FROM friendships f"
                      " JOIN accounts a ON a.id = f.friend_id WHERE f.account_id = ?"
                      " ORDER BY f.rowid");
    query.Bind(accountId);
    out.clear();
    return EachRow(query, [&] {
        out.push_back(
            {query.Text(0), query.Text(1), static_cast<int32_t>(query.Int(2)), query.Text(3)});
    });
}

StoreStatus SqliteStore::SetCheerTime(int64_t accountId, int64_t friendId,
                                      const std::string& time) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    SqliteQuery query(
        *writer_, "UPDATE friendships SET cheer_time = ? WHERE account_id = ? AND friend_id = ?");
    if (!query.Bind(time).Bind(accountId).Bind(friendId).Run()) return StoreStatus::Failed;
    return writer_->changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
}

StoreStatus SqliteStore::QueueMessage(int64_t fromId, int64_t toId, const std::string& text) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    SqliteQuery query(*writer_, "INSERT INTO messages(to_id, from_id, text) VALUES(?, ?, ?)");
    return Done(query.Bind(toId).Bind(fromId).Bind(text).Run());
}

StoreStatus SqliteStore::PeekMessages(int64_t toId, int limit, std::vector<ChatMessage>& out) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT m.id, a.login, a.name, m.text FROM messages m"
                      " JOIN accounts a ON a.id = m.from_id WHERE m.to_id = ?"
                      " ORDER BY m.id LIMIT ?");
    query.Bind(toId).Bind(limit);
    out.clear();
    return EachRow(query, [&] {
        out.push_back({query.Int(0), query.Text(1), query.Text(2), query.Text(3)});
    });
}

StoreStatus SqliteStore::DropMessagesUpTo(int64_t toId, int64_t lastId) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    SqliteQuery query(*writer_, "DELETE FROM messages WHERE to_id = ? AND id <= ?");
    return Done(query.Bind(toId).Bind(lastId).Run());
}
