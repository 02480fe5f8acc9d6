#pragma once
// PostgresStore: the GameStore kept in a PostgreSQL database, so that several tesvo-server
// processes can share one set of players. Sessions live in the database too: any process
// serves any signed-in player. Every change is one atomic statement or one transaction, so
// two requests for the same account at once both take effect. Free texts (names, values,
// messages) are stored as bytes, exactly as the client sent them, whatever the database's
// encoding.

#include <memory>
#include <string>

#include "server/GameStore.h"
#include "server/PgConnectionPool.h"

class PostgresStore : public GameStore {
public:
    // Connects to `uri` (postgresql://user@host:port/database) and creates the schema when
    // it is missing; null and `error` on failure. `connections` caps the pool; `password`,
    // when not empty, is used instead of one in the URI; `waitMs` bounds each statement.
    static std::unique_ptr<PostgresStore> Open(const std::string& uri, std::string& error,
                                               size_t connections = 16,
                                               const std::string& password = std::string(),
                                               int waitMs = 10000);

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
    PostgresStore(const std::string& uri, size_t connections, const std::string& password,
                  int waitMs)
        : pool_(uri, connections, password, waitMs) {}
    [[nodiscard]] bool CreateSchema(std::string& error);
    // Inside CreateSchema's transaction, on `conn`: the migrations above the database's
    // version (see SchemaVersion.h); false with `error` when one fails or the schema is newer.
    [[nodiscard]] bool Migrate(PgConnection& conn, std::string& error);
    // One statement on a borrowed connection; a failed result when none could be had.
    PgResult Run(const char* sql, const std::vector<PgParam>& params);
    // Ok when it changed a row, NotFound when it matched none.
    StoreStatus Change(const char* sql, const std::vector<PgParam>& params);

    PgConnectionPool pool_;
};
