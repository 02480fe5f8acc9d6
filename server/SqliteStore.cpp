#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "server/SchemaVersion.h"
#include "server/ServiceLog.h"
#include "server/ServiceMetrics.h"
#include "server/SessionCookie.h"

namespace {

// Migration 1 (see SchemaVersion.h). Every statement here may run again on a database made
// before versions were kept.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  id INTEGER PRIMARY KEY, login TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
    "  password TEXT NOT NULL, avatar INTEGER NOT NULL DEFAULT 1, value TEXT,"
    "  score INTEGER, score_at REAL);"
    "CREATE INDEX IF NOT EXISTS accounts_rank ON accounts(score DESC, score_at)"
    "  WHERE score IS NOT NULL;"
    "CREATE TABLE IF NOT EXISTS sessions ("
    "  token TEXT PRIMARY KEY, account_id INTEGER NOT NULL, expires INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS sessions_expires ON sessions(expires);"
    "CREATE INDEX IF NOT EXISTS sessions_account ON sessions(account_id, expires);"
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
// Migration 2, the word books: the chosen book, each player's cards and their change numbers.
const char kBookSchema[] =
    "CREATE TABLE IF NOT EXISTS chosen_books (account_id INTEGER PRIMARY KEY, book TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS card_owners ("
    "  account_id INTEGER PRIMARY KEY, last_change INTEGER NOT NULL, cards INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS cards ("
    "  account_id INTEGER NOT NULL, book TEXT NOT NULL, word INTEGER NOT NULL,"
    "  stability REAL NOT NULL, difficulty REAL NOT NULL, due INTEGER NOT NULL,"
    "  last_review INTEGER NOT NULL, reps INTEGER NOT NULL, lapses INTEGER NOT NULL,"
    "  step INTEGER NOT NULL, state INTEGER NOT NULL, last_wrong INTEGER NOT NULL,"
    "  changed INTEGER NOT NULL, PRIMARY KEY(account_id, book, word)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS cards_changed ON cards(account_id, changed);";

// Migration 3, the bounds on what is kept, added to a file of any age: when each message was
// queued, and which requester a player refused when (the messages' column is added apart, when
// missing).
const char kBoundsSchema[] =
    "CREATE TABLE IF NOT EXISTS friend_refusals ("
    "  from_id INTEGER NOT NULL, to_id INTEGER NOT NULL, refused_at INTEGER NOT NULL,"
    "  PRIMARY KEY(from_id, to_id));"
    "CREATE INDEX IF NOT EXISTS friend_refusals_at ON friend_refusals(refused_at);"
    // Accounts made before the column existed have none, and are told apart by login only.
    "CREATE UNIQUE INDEX IF NOT EXISTS accounts_skeleton ON accounts(skeleton);";
// Past their lifetime, messages (and refusals past their wait) are dropped a few at a time
// with each new one, from the oldest: a short index range every time.
const int kExpiredBatch = 4;

// Opening waits long for a server starting beside it; a request waits only a moment for a
// lock someone outside holds, then fails, so that it never stalls the service.
const int kOpenBusyMs = 10000;
const auto kWriteLockWait = std::chrono::milliseconds(200);
// As much of the file as SQLite maps (it caps the size itself).
const char kReaderMapping[] = "PRAGMA mmap_size=2147418112";
const auto kWriteLockRetry = std::chrono::milliseconds(2);
// Expired sessions dropped per new session: always a short index range.
const int kPurgeBatch = 100;
// Session uses not yet written, at most (about 100 bytes each), and how many of other
// accounts' one new session writes.
const size_t kPendingTouchesAtMost = 100000;
const size_t kTouchBatch = 256;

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

// Set by a write of this thread whose commit a failed sync may have lost; see
// TakeUnsyncedWrite.
thread_local bool unsyncedWrite = false;

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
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
        if (!connection_) {
            connection_ = SqliteConnection::Open(store_.path_, true, 1000, error);
            // Pages read straight from the mapped file: a lookup among millions of sessions
            // or players is not a read call and a copy for each page outside the cache.
            if (connection_) (void)connection_->Exec(kReaderMapping);
        }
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

// The write lock for one change: the service's writer connection inside BEGIN IMMEDIATE.
// When another process holds the database's lock, the wait happens with the writer given
// back, so that other requests fail fast as well rather than queue behind this one. Declared
// before the queries that use it, so that they are reset while the lock is still held; when
// it goes it gives the writer back and then waits until its commit is on disk, so that the
// caller acknowledges nothing that a power cut could take back.
class SqliteStore::WriteTransaction {
public:
    explicit WriteTransaction(SqliteStore& store) : store_(store) {
        // Writing into a file that was deleted or replaced would be lost at the next start.
        if (!store_.FileStillOurs()) return;
        auto deadline = std::chrono::steady_clock::now() + kWriteLockWait;
        ServiceMetrics& metrics = ServiceMetrics::Shared();
        for (;;) {
            metrics.AdjustPool(0, 1);
            std::unique_lock<std::mutex> lock(store_.writeMutex_);
            metrics.AdjustPool(0, -1);
            int rc = sqlite3_exec(store_.writer_->handle(), "BEGIN IMMEDIATE", nullptr, nullptr,
                                  nullptr);
            if (rc == SQLITE_OK) {
                metrics.AdjustPool(1, 0);  // the writer is the one connection lent for writes
                lock_ = std::move(lock);
                changesBefore_ = sqlite3_total_changes64(store_.writer_->handle());
                return;
            }
            if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) return;
            lock.unlock();
            std::this_thread::sleep_for(kWriteLockRetry);
        }
    }
    ~WriteTransaction() {
        if (!lock_.owns_lock()) return;
        uint64_t ticket = 0;
        if (committed_) {
            // A commit that changed no row (a score that beats nothing) wrote nothing: it only
            // needs what it read, the commits before it, on disk, and so no sync of its own once
            // they are, unless the last sync failed.
            const bool changed =
                sqlite3_total_changes64(store_.writer_->handle()) != changesBefore_;
            ticket = changed || store_.syncFailing_ ? ++store_.commits_ : store_.commits_.load();
        } else {
            store_.writer_->Exec("ROLLBACK");
        }
        lock_.unlock();
        ServiceMetrics::Shared().AdjustPool(-1, 0);
        if (ticket != 0 && !store_.WaitUntilDurable(ticket)) unsyncedWrite = true;
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool ok() const { return lock_.owns_lock(); }
    SqliteConnection& connection() { return *store_.writer_; }
    // Commits unless `status` is Failed; anything else is rolled back when this goes.
    StoreStatus Finish(StoreStatus status) {
        if (!ok() || status == StoreStatus::Failed) return StoreStatus::Failed;
        if (!store_.writer_->Exec("COMMIT")) return StoreStatus::Failed;
        committed_ = true;
        return status;
    }

private:
    SqliteStore& store_;
    std::unique_lock<std::mutex> lock_;
    bool committed_ = false;
    sqlite3_int64 changesBefore_ = 0;  // the writer's row changes when the transaction began
};

bool SqliteStore::WaitUntilDurable(uint64_t ticket) {
    std::unique_lock<std::mutex> lock(syncMutex_);
    // Any failure while this commit waits counts against it: a failed sync may have covered
    // it, and a later one that succeeds does not bring back what the disk dropped.
    const uint64_t failuresBefore = failedSyncs_;
    while (synced_ < ticket) {
        if (syncing_) {
            syncDone_.wait(lock);
            continue;
        }
        // One sync covers every commit made before it starts: those waiting meanwhile are
        // served by the next one, a group commit.
        syncing_ = true;
        uint64_t target = commits_.load();
        lock.unlock();
        auto started = std::chrono::steady_clock::now();
        bool synced = SyncLog();
        ServiceMetrics::Shared().CountSync(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        lock.lock();
        if (!synced) ++failedSyncs_;
        syncFailing_ = !synced;
        syncing_ = false;
        synced_ = std::max(synced_, target);
        syncDone_.notify_all();
    }
    return failedSyncs_ == failuresBefore;
}

bool SqliteStore::TakeUnsyncedWrite() {
    bool unsynced = unsyncedWrite;
    unsyncedWrite = false;
    return unsynced;
}

bool SqliteStore::FileStillOurs() const {
    struct stat now {};
    return stat(path_.c_str(), &now) == 0 && now.st_dev == fileDevice_ && now.st_ino == fileInode_;
}

bool SqliteStore::SyncLog() {
    // Commits reach the write-ahead log file as plain writes (synchronous=NORMAL); syncing
    // that file is what makes them survive a power cut. SQLite may remove and make the file
    // anew (when the last connection to it closes), so it is reopened when it changed.
    std::string walPath = path_ + "-wal";
    struct stat now {};
    bool exists = stat(walPath.c_str(), &now) == 0;
    struct stat held {};
    if (walFd_ >= 0 && (!exists || fstat(walFd_, &held) != 0 || held.st_ino != now.st_ino ||
                        held.st_dev != now.st_dev)) {
        close(walFd_);
        walFd_ = -1;
    }
    if (walFd_ < 0 && exists) {
        walFd_ = open(walPath.c_str(), O_RDWR | O_CLOEXEC);
        // A new file is only there for good once its directory entry is.
        std::string directory = walPath.substr(0, walPath.find_last_of('/') + 1);
        int directoryFd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_CLOEXEC);
        if (directoryFd >= 0) {
            fsync(directoryFd);
            close(directoryFd);
        }
    }
    if (walFd_ >= 0 && fdatasync(walFd_) != 0) {
        LogStoreError("sqlite", "cannot sync " + walPath + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
    // The global memory statistics take a lock on every allocation; nothing here reads them.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    std::unique_ptr<SqliteConnection> writer =
        SqliteConnection::Open(path, false, kOpenBusyMs, error);
    if (!writer) return nullptr;
    if (sqlite3_db_readonly(writer->handle(), "main") == 1) {
        error = "the database file is read-only";
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, std::move(writer)));
    struct stat opened {};
    if (stat(path.c_str(), &opened) != 0) {
        error = std::string("cannot stat the database file: ") + std::strerror(errno);
        return nullptr;
    }
    store->fileDevice_ = opened.st_dev;
    store->fileInode_ = opened.st_ino;
    if (!store->CreateSchema(error)) return nullptr;
    // From now on a lock held from outside is waited for by WriteTransaction, not SQLite.
    sqlite3_busy_timeout(store->writer_->handle(), 0);
    return store;
}

SqliteStore::~SqliteStore() {
    if (walFd_ >= 0) close(walFd_);
}

bool SqliteStore::CreateSchema(std::string& error) {
    // Switching a new file to WAL needs it to itself for a moment; a server starting beside
    // this one may hold it, and SQLite does not always wait on the busy handler for that.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyMs);
    for (;;) {
        int rc =
            sqlite3_exec(writer_->handle(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) break;
        if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) {
            error = writer_->lastError();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Commits are not synced one by one: WriteTransaction syncs the log for a group of them
    // before any of them is answered (WaitUntilDurable). Syncing each commit (FULL) was as
    // fast on small tables but four times slower on large ones, where one sync costs
    // milliseconds.
    if (!writer_->Exec("PRAGMA synchronous=NORMAL")) {
        error = writer_->lastError();
        return false;
    }
    // The whole schema in one write transaction, taken up front: a transaction that only
    // later turns from reading to writing could not wait for the lock.
    for (;;) {
        int rc = sqlite3_exec(writer_->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) break;
        if (!IsBusy(rc) || std::chrono::steady_clock::now() >= deadline) {
            error = writer_->lastError();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!Migrate(error) || !writer_->Exec("COMMIT")) {
        if (error.empty()) error = writer_->lastError();
        writer_->Exec("ROLLBACK");
        return false;
    }
    return true;
}

bool SqliteStore::Migrate(std::string& error) {
    int64_t version = 0;
    if (!writer_->Exec(kSchemaVersionTable)) return false;
    {
        SqliteQuery read(*writer_, kSchemaVersionRead);
        if (read.Step() != SQLITE_ROW) return false;
        version = read.Int(0);
    }
    if (version > kSchemaVersion) {
        error = NewerSchemaError(version);
        return false;
    }
    if (version == kSchemaVersion) return true;
    if ((version < 1 && !writer_->Exec(kSchema)) || (version < 2 && !writer_->Exec(kBookSchema)) ||
        (version < 3 && !AddBoundsSchema())) {
        return false;
    }
    SqliteQuery drop(*writer_, "DELETE FROM schema_version");
    SqliteQuery set(*writer_, "INSERT INTO schema_version(version) VALUES(?)");
    return drop.Run() && set.Bind(kSchemaVersion).Run();
}

bool SqliteStore::AddColumnIfMissing(const char* table, const char* column,
                                     const std::string& declaration) {
    {
        SqliteQuery present(*writer_, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ?");
        if (present.Bind(table).Bind(column).Step() != SQLITE_ROW) return false;
        if (present.Int(0) > 0) return true;
    }
    std::string add =
        std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + declaration;
    return writer_->Exec(add.c_str());
}

bool SqliteStore::AddBoundsSchema() {
    // Messages queued before the column existed count from now; sessions opened before it
    // count as used least recently.
    std::string now = std::to_string(static_cast<int64_t>(time(nullptr)));
    return AddColumnIfMissing("messages", "sent", "INTEGER NOT NULL DEFAULT " + now) &&
           AddColumnIfMissing("sessions", "used", "INTEGER NOT NULL DEFAULT 0") &&
           AddColumnIfMissing("accounts", "skeleton", "TEXT") && writer_->Exec(kBoundsSchema);
}

StoreStatus SqliteStore::Ping() {
    // Up only while writes can last: the last sync worked and the file is the one opened.
    if (syncFailing_ || !FileStillOurs()) return StoreStatus::Failed;
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(), "SELECT 1");
    return query.Step() == SQLITE_ROW ? StoreStatus::Ok : StoreStatus::Failed;
}

StoreStatus SqliteStore::CheckWrite() {
    if (syncFailing_ || !FileStillOurs()) return StoreStatus::Failed;
    StoreStatus status = StoreStatus::Failed;
    {
        WriteTransaction write(*this);
        if (!write.ok()) return StoreStatus::Failed;
        // A real change, committed and synced like any other write: SQLite skips an update that
        // leaves a row as it was, so the version is negated and restored, which dirties its
        // page (readers never see the middle).
        bool changed = true;
        for (int turn = 0; turn < 2 && changed; ++turn) {
            SqliteQuery flip(write.connection(), "UPDATE schema_version SET version = -version");
            changed = flip.Run();
        }
        status = write.Finish(changed ? StoreStatus::Ok : StoreStatus::Failed);
    }
    return TakeUnsyncedWrite() ? StoreStatus::Failed : status;
}

StoreStatus SqliteStore::SchemaVersion(int64_t& version) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(), kSchemaVersionRead);
    if (query.Step() != SQLITE_ROW) return StoreStatus::Failed;
    version = query.Int(0);
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::CreateAccount(const std::string& login, const std::string& name,
                                       const std::string& passwordRecord,
                                       const std::string& skeleton) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    // The skeleton's unique index refuses a look-alike as the login's refuses the same login.
    SqliteQuery query(write.connection(),
                      "INSERT INTO accounts(login, name, password, skeleton)"
                      " VALUES(?, ?, ?, NULLIF(?, ''))");
    int rc = query.Bind(login).Bind(name).Bind(passwordRecord).Bind(skeleton).Step();
    if (rc == SQLITE_DONE) return write.Finish(StoreStatus::Ok);
    return write.Finish(rc == SQLITE_CONSTRAINT ? StoreStatus::Exists : StoreStatus::Failed);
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
                                       int64_t expires, int keepPerAccount) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteConnection& db = write.connection();
    // Some sessions past their end go as new ones start, through the expiry index, so the
    // table stays small without ever being scanned.
    SqliteQuery purge(db,
                      "DELETE FROM sessions WHERE rowid IN"
                      " (SELECT rowid FROM sessions WHERE expires <= ? LIMIT ?)");
    // The account's least recently used sessions beyond keepPerAccount - 1 end, once its
    // noted uses are written; other accounts' go along a batch at a time, so that a sign-in
    // never writes a long backlog.
    std::vector<std::pair<std::string, int64_t>> touches;
    {
        std::lock_guard<std::mutex> lock(touchMutex_);
        size_t others = 0;
        for (auto use = pendingTouches_.begin(); use != pendingTouches_.end();) {
            bool mine = use->second.accountId == accountId;
            if (!mine && others >= kTouchBatch) {
                ++use;
                continue;
            }
            others += mine ? 0 : 1;
            touches.emplace_back(use->first, use->second.at);
            use = pendingTouches_.erase(use);
        }
    }
    bool ran = true;
    for (const auto& use : touches) {
        SqliteQuery touch(db, "UPDATE sessions SET used = max(used, ?) WHERE token = ?");
        ran = ran && touch.Bind(use.second).Bind(use.first).Run();
    }
    SqliteQuery surplus(db,
                        "DELETE FROM sessions WHERE rowid IN"
                        " (SELECT rowid FROM sessions WHERE account_id = ?"
                        "  ORDER BY used DESC, rowid DESC LIMIT -1 OFFSET ?)");
    SqliteQuery insert(db,
                       "INSERT INTO sessions(token, account_id, expires, used) VALUES(?, ?, ?, ?)");
    const int64_t now = expires - kSessionLifetimeSeconds;
    ran = ran && purge.Bind(now).Bind(kPurgeBatch).Run() &&
          surplus.Bind(accountId).Bind(keepPerAccount - 1).Run() &&
          insert.Bind(tokenDigest)
              .Bind(accountId)
              .Bind(expires)
              .Bind(now - kSessionUseResolutionSeconds)
              .Run();
    return write.Finish(Done(ran));
}

StoreStatus SqliteStore::SessionAccount(const std::string& tokenDigest, int64_t now, Account& out) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT a.id, a.login, a.name, a.avatar, s.used FROM sessions s"
                      " JOIN accounts a ON a.id = s.account_id"
                      " WHERE s.token = ? AND s.expires > ?");
    int rc = query.Bind(tokenDigest).Bind(now).Step();
    if (rc == SQLITE_DONE) return StoreStatus::NotFound;
    if (rc != SQLITE_ROW) return StoreStatus::Failed;
    out.id = query.Int(0);
    out.login = query.Text(1);
    out.name = query.Text(2);
    out.avatar = static_cast<int32_t>(query.Int(3));
    if (query.Int(4) < now - kSessionUseResolutionSeconds) {
        std::lock_guard<std::mutex> lock(touchMutex_);
        // Bounded: past it, a use waits until the noted ones are written.
        if (pendingTouches_.size() < kPendingTouchesAtMost || pendingTouches_.count(tokenDigest)) {
            pendingTouches_[tokenDigest] = {out.id, now};
        }
    }
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::DeleteSession(const std::string& tokenDigest) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteQuery query(write.connection(), "DELETE FROM sessions WHERE token = ?");
    if (!query.Bind(tokenDigest).Run()) return write.Finish(StoreStatus::Failed);
    return write.Finish(write.connection().changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound);
}

StoreStatus SqliteStore::SetAvatar(int64_t accountId, int32_t avatar) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteQuery query(write.connection(), "UPDATE accounts SET avatar = ? WHERE id = ?");
    return write.Finish(Done(query.Bind(avatar).Bind(accountId).Run()));
}

StoreStatus SqliteStore::SetValue(int64_t accountId, const std::string& text) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteQuery query(write.connection(), "UPDATE accounts SET value = ? WHERE id = ?");
    return write.Finish(Done(query.Bind(text).Bind(accountId).Run()));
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
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteQuery query(write.connection(),
                      "UPDATE accounts SET score = ?1, score_at = julianday('now')"
                      " WHERE id = ?2 AND (score IS NULL OR score < ?1)");
    if (!query.Bind(score).Bind(accountId).Run()) return write.Finish(StoreStatus::Failed);
    return write.Finish(write.connection().changes() > 0 ? StoreStatus::Ok : StoreStatus::Exists);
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

StoreStatus SqliteStore::FileFriendRequest(int64_t fromId, int64_t toId,
                                           const FriendRequestBounds& bounds, int64_t now) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteConnection& db = write.connection();
    SqliteQuery already(
        db,
        "SELECT EXISTS (SELECT 1 FROM friendships"
        "   WHERE account_id = ?1 AND friend_id = ?2)"
        " OR EXISTS (SELECT 1 FROM friend_requests WHERE from_id = ?1 AND to_id = ?2),"
        " (SELECT count(*) FROM friend_requests WHERE from_id = ?1),"
        " EXISTS (SELECT 1 FROM friend_refusals"
        "   WHERE from_id = ?1 AND to_id = ?2 AND refused_at > ?3)");
    if (already.Bind(fromId).Bind(toId).Bind(now - bounds.refusedWaitSeconds).Step() !=
        SQLITE_ROW) {
        return write.Finish(StoreStatus::Failed);
    }
    if (already.Int(0) != 0) return write.Finish(StoreStatus::Exists);
    if (already.Int(1) >= bounds.pendingPerRequester) {
        return write.Finish(StoreStatus::LimitReached);
    }
    // Refused a short while ago: the requester is told nothing, and nothing waits.
    if (already.Int(2) != 0) return write.Finish(StoreStatus::Ok);
    SqliteQuery insert(db, "INSERT INTO friend_requests(from_id, to_id) VALUES(?, ?)");
    // The receiver keeps its newest requests; the oldest beyond the bound go.
    SqliteQuery trim(db,
                     "DELETE FROM friend_requests WHERE to_id = ?1 AND rowid <= (SELECT rowid"
                     "   FROM friend_requests WHERE to_id = ?1 ORDER BY rowid DESC"
                     "   LIMIT 1 OFFSET ?2)");
    SqliteQuery forget(db,
                       "DELETE FROM friend_refusals WHERE rowid IN (SELECT rowid"
                       "   FROM friend_refusals WHERE refused_at <= ?1 LIMIT ?2)");
    bool ran = insert.Bind(fromId).Bind(toId).Run() &&
               trim.Bind(toId).Bind(bounds.waitingPerPlayer).Run() &&
               forget.Bind(now - bounds.refusedWaitSeconds).Bind(kExpiredBatch).Run();
    return write.Finish(Done(ran));
}

StoreStatus SqliteStore::PendingRequests(int64_t toId, int limit,
                                         std::vector<std::string>& fromLogins) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT a.login FROM friend_requests r JOIN accounts a ON a.id = r.from_id"
                      " WHERE r.to_id = ? ORDER BY r.rowid DESC LIMIT ?");
    query.Bind(toId).Bind(limit);
    fromLogins.clear();
    return EachRow(query, [&] { fromLogins.push_back(query.Text(0)); });
}

StoreStatus SqliteStore::AnswerFriendRequest(int64_t toId, int64_t fromId, bool accept,
                                             int64_t now) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteConnection& db = write.connection();
    StoreStatus status = StoreStatus::Ok;
    {
        SqliteQuery remove(db, "DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?");
        if (!remove.Bind(fromId).Bind(toId).Run()) {
            status = StoreStatus::Failed;
        } else if (db.changes() == 0) {
            status = StoreStatus::NotFound;
        }
    }
    if (status == StoreStatus::Ok && accept) {
        // Friendship runs both ways, and a crossed request from this side is answered too.
        SqliteQuery reverse(db, "DELETE FROM friend_requests WHERE from_id = ? AND to_id = ?");
        SqliteQuery link(db,
                         "INSERT OR IGNORE INTO friendships(account_id, friend_id)"
                         " VALUES(?1, ?2), (?2, ?1)");
        if (!reverse.Bind(toId).Bind(fromId).Run() || !link.Bind(toId).Bind(fromId).Run()) {
            status = StoreStatus::Failed;
        }
    } else if (status == StoreStatus::Ok) {
        SqliteQuery refuse(db,
                           "INSERT OR REPLACE INTO friend_refusals(from_id, to_id, refused_at)"
                           " VALUES(?, ?, ?)");
        if (!refuse.Bind(fromId).Bind(toId).Bind(now).Run()) status = StoreStatus::Failed;
    }
    return write.Finish(status);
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
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteQuery query(
        write.connection(),
        "UPDATE friendships SET cheer_time = ? WHERE account_id = ? AND friend_id = ?");
    if (!query.Bind(time).Bind(accountId).Bind(friendId).Run()) {
        return write.Finish(StoreStatus::Failed);
    }
    return write.Finish(write.connection().changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound);
}

StoreStatus SqliteStore::QueueMessage(int64_t fromId, int64_t toId, const std::string& text,
                                      const ChatBounds& bounds, int64_t now) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteConnection& db = write.connection();
    {
        SqliteQuery query(
            db,
            "INSERT INTO messages(to_id, from_id, text, sent) SELECT ?1, ?2, ?3, ?5"
            " WHERE NOT ?4 OR EXISTS (SELECT 1 FROM friendships"
            "   WHERE account_id = ?2 AND friend_id = ?1)"
            " OR EXISTS (SELECT 1 FROM friend_requests"
            "   WHERE (from_id = ?2 AND to_id = ?1) OR (from_id = ?1 AND to_id = ?2))");
        if (!query.Bind(toId)
                 .Bind(fromId)
                 .Bind(text)
                 .Bind(bounds.friendsOnly ? 1 : 0)
                 .Bind(now)
                 .Run()) {
            return write.Finish(StoreStatus::Failed);
        }
    }
    if (db.changes() == 0) return write.Finish(StoreStatus::NotFound);
    // The receiver keeps its newest messages; and of the oldest anyone has, those past their
    // lifetime go.
    SqliteQuery trim(db,
                     "DELETE FROM messages WHERE to_id = ?1 AND id <= (SELECT id FROM messages"
                     "   WHERE to_id = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)");
    SqliteQuery expire(db,
                       "DELETE FROM messages WHERE id IN (SELECT id FROM"
                       "   (SELECT id, sent FROM messages ORDER BY id LIMIT ?2) WHERE sent < ?1)");
    bool ran = trim.Bind(toId).Bind(bounds.waitingPerPlayer).Run() &&
               expire.Bind(now - bounds.lifetimeSeconds).Bind(kExpiredBatch).Run();
    return write.Finish(Done(ran));
}

StoreStatus SqliteStore::PeekMessages(int64_t toId, int limit, int64_t notBefore,
                                      std::vector<ChatMessage>& out) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(),
                      "SELECT m.id, a.login, a.name, m.text FROM messages m"
                      " JOIN accounts a ON a.id = m.from_id WHERE m.to_id = ? AND m.sent >= ?"
                      " ORDER BY m.id LIMIT ?");
    query.Bind(toId).Bind(notBefore).Bind(limit);
    out.clear();
    return EachRow(query, [&] {
        out.push_back({query.Int(0), query.Text(1), query.Text(2), query.Text(3)});
    });
}

StoreStatus SqliteStore::DropMessagesUpTo(int64_t toId, int64_t lastId) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteQuery query(write.connection(), "DELETE FROM messages WHERE to_id = ? AND id <= ?");
    return write.Finish(Done(query.Bind(toId).Bind(lastId).Run()));
}

StoreStatus SqliteStore::ChosenBook(int64_t accountId, std::string& book) {
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteQuery query(lease.connection(), "SELECT book FROM chosen_books WHERE account_id = ?");
    int rc = query.Bind(accountId).Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StoreStatus::Failed;
    book = rc == SQLITE_ROW ? query.Text(0) : std::string();
    return StoreStatus::Ok;
}

StoreStatus SqliteStore::SetChosenBook(int64_t accountId, const std::string& book) {
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteQuery query(write.connection(),
                      "INSERT INTO chosen_books(account_id, book) VALUES(?, ?)"
                      " ON CONFLICT(account_id) DO UPDATE SET book = excluded.book");
    return write.Finish(Done(query.Bind(accountId).Bind(book).Run()));
}

StoreStatus SqliteStore::StoreCards(int64_t accountId, const std::vector<StoredCard>& cards,
                                    int64_t maxCards, int& stored) {
    stored = 0;
    WriteTransaction write(*this);
    if (!write.ok()) return StoreStatus::Failed;
    SqliteConnection& db = write.connection();
    int64_t lastChange = 0;
    int64_t held = 0;
    {
        SqliteQuery owner(db, "SELECT last_change, cards FROM card_owners WHERE account_id = ?");
        int rc = owner.Bind(accountId).Step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return write.Finish(StoreStatus::Failed);
        if (rc == SQLITE_ROW) {
            lastChange = owner.Int(0);
            held = owner.Int(1);
        }
    }
    // First what each card does: a new one counts against the cap, an older or equal review
    // than the stored one changes nothing. Nothing is written before the cap is known to hold.
    enum class Effect { Ignore, Insert, Update };
    std::vector<Effect> effects(cards.size(), Effect::Ignore);
    int64_t fresh = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        SqliteQuery known(db,
                          "SELECT last_review FROM cards"
                          " WHERE account_id = ? AND book = ? AND word = ?");
        int rc = known.Bind(accountId).Bind(cards[i].book).Bind(cards[i].word).Step();
        if (rc == SQLITE_DONE) {
            effects[i] = Effect::Insert;
            ++fresh;
        } else if (rc == SQLITE_ROW) {
            if (cards[i].lastReview > known.Int(0)) effects[i] = Effect::Update;
        } else {
            return write.Finish(StoreStatus::Failed);
        }
    }
    if (held + fresh > maxCards) return StoreStatus::LimitReached;  // rolled back: nothing done
    int written = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        if (effects[i] == Effect::Ignore) continue;
        const StoredCard& card = cards[i];
        SqliteQuery change(db, effects[i] == Effect::Insert
                                   ? "INSERT INTO cards(stability, difficulty, due, last_review,"
                                     " reps, lapses, step, state, last_wrong, changed,"
                                     " account_id, book, word)"
                                     " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                   : "UPDATE cards SET stability = ?, difficulty = ?, due = ?,"
                                     " last_review = ?, reps = ?, lapses = ?, step = ?,"
                                     " state = ?, last_wrong = ?, changed = ?"
                                     " WHERE account_id = ? AND book = ? AND word = ?");
        bool ran = change.BindReal(card.stability)
                       .BindReal(card.difficulty)
                       .Bind(card.due)
                       .Bind(card.lastReview)
                       .Bind(card.reps)
                       .Bind(card.lapses)
                       .Bind(card.step)
                       .Bind(card.state)
                       .Bind(card.lastWrong)
                       .Bind(++lastChange)
                       .Bind(accountId)
                       .Bind(card.book)
                       .Bind(card.word)
                       .Run();
        if (!ran) return write.Finish(StoreStatus::Failed);
        ++written;
    }
    if (written == 0) return StoreStatus::Ok;  // nothing to commit
    SqliteQuery owner(db,
                      "INSERT INTO card_owners(account_id, last_change, cards) VALUES(?, ?, ?)"
                      " ON CONFLICT(account_id) DO UPDATE"
                      " SET last_change = excluded.last_change, cards = excluded.cards");
    if (!owner.Bind(accountId).Bind(lastChange).Bind(held + fresh).Run()) {
        return write.Finish(StoreStatus::Failed);
    }
    StoreStatus status = write.Finish(StoreStatus::Ok);
    if (status == StoreStatus::Ok) stored = written;
    return status;
}

StoreStatus SqliteStore::CardsChangedAfter(int64_t accountId, int64_t after, int limit,
                                           std::vector<StoredCard>& out, int64_t& latest) {
    out.clear();
    latest = 0;
    ReadLease lease(*this);
    if (!lease.ok()) return StoreStatus::Failed;
    SqliteConnection& db = lease.connection();
    {
        SqliteQuery owner(db, "SELECT last_change FROM card_owners WHERE account_id = ?");
        int rc = owner.Bind(accountId).Step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StoreStatus::Failed;
        if (rc == SQLITE_ROW) latest = owner.Int(0);
    }
    SqliteQuery query(db,
                      "SELECT book, word, stability, difficulty, due, last_review, reps, lapses,"
                      " step, state, last_wrong, changed FROM cards"
                      " WHERE account_id = ? AND changed > ? ORDER BY changed LIMIT ?");
    query.Bind(accountId).Bind(after).Bind(limit);
    return EachRow(query, [&] {
        StoredCard card;
        card.book = query.Text(0);
        card.word = static_cast<int32_t>(query.Int(1));
        card.stability = query.Real(2);
        card.difficulty = query.Real(3);
        card.due = query.Int(4);
        card.lastReview = query.Int(5);
        card.reps = static_cast<int32_t>(query.Int(6));
        card.lapses = static_cast<int32_t>(query.Int(7));
        card.step = static_cast<int32_t>(query.Int(8));
        card.state = static_cast<int32_t>(query.Int(9));
        card.lastWrong = query.Int(10);
        card.changed = query.Int(11);
        out.push_back(card);
    });
}
