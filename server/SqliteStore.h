#pragma once
// SqliteStore: the GameStore kept in one SQLite file in WAL mode, so that readers never
// wait for the writer and a process killed mid-write leaves a consistent database; every
// acknowledged write has been synced to disk, one sync for the commits made meanwhile. Writes go
// through one connection, one at a time, and fail after a short wait when another process holds the
// database locked; reads take a connection of their own from a pool that grows to the number of
// threads reading at once, and go on meanwhile.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/GameStore.h"
#include "server/SqliteConnection.h"

class SqliteStore : public GameStore {
public:
    bool TakeUnsyncedWrite() override;
    // Opens (creating when missing) the database at `path`; null and `error` on failure.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error);
    ~SqliteStore() override;

    StoreStatus Ping() override;
    StoreStatus CheckWrite() override;
    StoreStatus SchemaVersion(int64_t& version) override;
    StoreStatus CreateAccount(const std::string& login, const std::string& name,
                              const std::string& passwordRecord,
                              const std::string& skeleton) override;
    StoreStatus FindAccount(const std::string& login, Account& out) override;
    StoreStatus CreateSession(const std::string& tokenDigest, int64_t accountId, int64_t expires,
                              int keepPerAccount) override;
    StoreStatus SessionAccount(const std::string& tokenDigest, int64_t now, Account& out) override;
    StoreStatus DeleteSession(const std::string& tokenDigest) override;
    StoreStatus SetAvatar(int64_t accountId, int32_t avatar) override;
    StoreStatus SetValue(int64_t accountId, const std::string& text) override;
    StoreStatus GetValue(int64_t accountId, StoredValue& out) override;
    StoreStatus SubmitScore(int64_t accountId, int32_t score) override;
    StoreStatus Ranking(int limit, std::vector<RankEntry>& out) override;
    StoreStatus FileFriendRequest(int64_t fromId, int64_t toId, const FriendRequestBounds& bounds,
                                  int64_t now) override;
    StoreStatus PendingRequests(int64_t toId, int limit,
                                std::vector<std::string>& fromLogins) override;
    StoreStatus AnswerFriendRequest(int64_t toId, int64_t fromId, bool accept,
                                    int64_t now) override;
    StoreStatus Friends(int64_t accountId, std::vector<FriendEntry>& out) override;
    StoreStatus SetCheerTime(int64_t accountId, int64_t friendId, const std::string& time) override;
    StoreStatus QueueMessage(int64_t fromId, int64_t toId, const std::string& text,
                             const ChatBounds& bounds, int64_t now) override;
    StoreStatus PeekMessages(int64_t toId, int limit, int64_t notBefore,
                             std::vector<ChatMessage>& out) override;
    StoreStatus DropMessagesUpTo(int64_t toId, int64_t lastId) override;
    // Word books.
    StoreStatus ChosenBook(int64_t accountId, std::string& book) override;
    StoreStatus SetChosenBook(int64_t accountId, const std::string& book) override;
    StoreStatus StoreCards(int64_t accountId, const std::vector<StoredCard>& cards,
                           int64_t maxCards, int& stored) override;
    StoreStatus CardsChangedAfter(int64_t accountId, int64_t after, int limit,
                                  std::vector<StoredCard>& out, int64_t& latest) override;

private:
    class ReadLease;
    class WriteTransaction;
    SqliteStore(std::string path, std::unique_ptr<SqliteConnection> writer)
        : path_(std::move(path)), writer_(std::move(writer)) {}
    [[nodiscard]] bool CreateSchema(std::string& error);
    // Inside CreateSchema's transaction: the tables and columns of the storage bounds.
    [[nodiscard]] bool AddBoundsSchema();
    // Inside CreateSchema's transaction: the migrations above the file's version (see
    // SchemaVersion.h); false, with `error` for a newer schema, when one fails.
    [[nodiscard]] bool Migrate(std::string& error);
    // Whether the file at path_ is still the one opened (not deleted, not replaced).
    bool FileStillOurs() const;
    [[nodiscard]] bool AddColumnIfMissing(const char* table, const char* column,
                                          const std::string& declaration);
    // Returns once commit number `ticket` was synced; false when a sync failed meanwhile (the
    // commit may be lost).
    bool WaitUntilDurable(uint64_t ticket);
    bool SyncLog();

    std::string path_;
    std::mutex writeMutex_;
    std::unique_ptr<SqliteConnection> writer_;
    std::atomic<uint64_t> commits_{0};  // commits made, counted under writeMutex_
    std::mutex syncMutex_;
    std::condition_variable syncDone_;
    uint64_t synced_ = 0;  // commits known to be on disk
    bool syncing_ = false;
    uint64_t failedSyncs_ = 0;              // counted under syncMutex_
    std::atomic<bool> syncFailing_{false};  // the last sync failed
    dev_t fileDevice_ = 0;                  // the opened file, to tell it from a newer one
    ino_t fileInode_ = 0;
    int walFd_ = -1;  // used by the one syncing thread only
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;
    // Sessions seen in use and not yet written: a read never waits for the writer, so a new
    // session writes its account's (and a few others) before it picks which ones end.
    struct SessionUse {
        int64_t accountId;
        int64_t at;  // Unix seconds
    };
    std::mutex touchMutex_;
    std::unordered_map<std::string, SessionUse> pendingTouches_;  // by token digest
};
