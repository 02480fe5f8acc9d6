#pragma once
// GameStore: everything the web service keeps, behind one small interface so that another
// database can stand in for the embedded one. Every method is safe to call from the
// service's worker threads at once. Failures come back as values, never as exceptions.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// clang-format 14 takes an attribute on an enum for an initializer and breaks the brace.
// clang-format off
enum class [[nodiscard]] StoreStatus {
    Ok,
    NotFound,      // the account, session, request or friendship named does not exist
    Exists,        // the login is taken, or the friendship or request is already there
    LimitReached,  // a cap on what one account may hold was reached
    Failed,        // the database itself failed (or was locked for longer than a moment)
};
// clang-format on

struct Account {
    int64_t id = 0;
    std::string login;
    std::string name;
    std::string passwordRecord;  // "salt$digest"; see PasswordRecord.h
    int32_t avatar = 1;
};

struct StoredValue {
    bool present = false;  // false: nothing stored for the account yet
    std::string text;
};

struct RankEntry {
    std::string login;
    int32_t score = 0;
    int32_t avatar = 0;
};

struct FriendEntry {
    std::string login;
    std::string name;
    int32_t avatar = 0;
    std::string cheerTime;  // last cheer-up time as the client sent it; empty when none
};

struct ChatMessage {
    int64_t id = 0;
    std::string senderLogin;
    std::string senderName;
    std::string text;
};

// What the store keeps of chat for one player at most; the service passes its limits.
struct ChatBounds {
    bool friendsOnly = true;            // see QueueMessage
    int waitingPerPlayer = 200;         // the oldest waiting messages beyond it go
    int64_t lifetimeSeconds = 2592000;  // waiting longer (30 days), a message is gone
};

// What the store keeps of friend requests at most.
struct FriendRequestBounds {
    int pendingPerRequester = 50;         // filed by one player and not yet answered
    int waitingPerPlayer = 100;           // filed to one player; the oldest beyond it go
    int64_t refusedWaitSeconds = 259200;  // a refused requester may ask again after this
};

// One player's review state of one word of a word book (CardBatch.h has its wire form).
struct StoredCard {
    std::string book;  // [a-z0-9_]{1,32}
    int32_t word = 0;  // the word's index in its book
    double stability = 0;
    double difficulty = 0;
    int64_t due = 0;         // Unix seconds
    int64_t lastReview = 0;  // Unix seconds; the later review of two copies wins
    int32_t reps = 0;
    int32_t lapses = 0;
    int32_t step = 0;
    int32_t state = 0;
    int64_t lastWrong = 0;  // Unix seconds, 0 for never
    // The player's change number of the card's last store: the cursor a fetch goes on from.
    // Set by the store.
    int64_t changed = 0;
};

class GameStore {
public:
    virtual ~GameStore() = default;

    // Exists when the login, or another login with the same non-empty `skeleton` (see
    // LoginSpelling.h), is taken.
    virtual StoreStatus CreateAccount(const std::string& login, const std::string& name,
                                      const std::string& passwordRecord,
                                      const std::string& skeleton) = 0;
    virtual StoreStatus FindAccount(const std::string& login, Account& out) = 0;

    // Sessions are kept by the digest of their token; `now` and `expires` are Unix seconds.
    // Ok when a trivial query answers and the store can make writes last: what a health
    // check asks.
    virtual StoreStatus Ping() = 0;
    // Whether the database takes a write now: a real change, committed (and on SQLite synced).
    virtual StoreStatus CheckWrite() = 0;
    // The schema version the database holds now (see SchemaVersion.h).
    virtual StoreStatus SchemaVersion(int64_t& version) = 0;
    // Whether a write this thread made since the last call was acknowledged by the database
    // but may not last (the disk failed to sync it); clears the note. The service then
    // answers that request as failed, whatever the write's own result said.
    virtual bool TakeUnsyncedWrite() { return false; }

    // Opening a session ends the account's least recently used ones beyond `keepPerAccount`
    // live sessions, and drops some sessions past their end. SessionAccount notes a session's
    // use, to the minute.
    virtual StoreStatus CreateSession(const std::string& tokenDigest, int64_t accountId,
                                      int64_t expires, int keepPerAccount) = 0;
    virtual StoreStatus SessionAccount(const std::string& tokenDigest, int64_t now,
                                       Account& out) = 0;
    virtual StoreStatus DeleteSession(const std::string& tokenDigest) = 0;

    virtual StoreStatus SetAvatar(int64_t accountId, int32_t avatar) = 0;
    virtual StoreStatus SetValue(int64_t accountId, const std::string& text) = 0;
    virtual StoreStatus GetValue(int64_t accountId, StoredValue& out) = 0;

    // Keeps the better of the stored and the given score: Ok when the stored one rose,
    // Exists when it was as good already.
    virtual StoreStatus SubmitScore(int64_t accountId, int32_t score) = 0;
    // Best first; ties go to whoever reached the score first.
    virtual StoreStatus Ranking(int limit, std::vector<RankEntry>& out) = 0;

    // Exists when the two are friends already or the request is already filed;
    // LimitReached when `fromId` has its bound of requests waiting already; Ok and nothing
    // filed when `toId` refused `fromId` within the refusal wait. `now` is Unix seconds.
    virtual StoreStatus FileFriendRequest(int64_t fromId, int64_t toId,
                                          const FriendRequestBounds& bounds, int64_t now) = 0;
    // The requests waiting for `toId`, newest first, at most `limit`.
    virtual StoreStatus PendingRequests(int64_t toId, int limit,
                                        std::vector<std::string>& fromLogins) = 0;
    // NotFound when `fromId` has no request waiting for `toId`; accepting makes both friends,
    // refusing notes the time (`now`, Unix seconds) for the refusal wait.
    virtual StoreStatus AnswerFriendRequest(int64_t toId, int64_t fromId, bool accept,
                                            int64_t now) = 0;
    virtual StoreStatus Friends(int64_t accountId, std::vector<FriendEntry>& out) = 0;
    // NotFound when the two are not friends.
    virtual StoreStatus SetCheerTime(int64_t accountId, int64_t friendId,
                                     const std::string& time) = 0;

    // With `bounds.friendsOnly`, NotFound and nothing queued when the two are neither friends
    // nor on the two sides of a waiting friend request. Queuing drops the receiver's oldest
    // messages beyond the bound, and some messages of anyone's past their lifetime; `now` is
    // Unix seconds.
    virtual StoreStatus QueueMessage(int64_t fromId, int64_t toId, const std::string& text,
                                     const ChatBounds& bounds, int64_t now) = 0;
    // The oldest messages waiting for `toId` that were queued at `notBefore` or later, at
    // most `limit`; they stay queued until DropMessagesUpTo removes them.
    virtual StoreStatus PeekMessages(int64_t toId, int limit, int64_t notBefore,
                                     std::vector<ChatMessage>& out) = 0;
    virtual StoreStatus DropMessagesUpTo(int64_t toId, int64_t lastId) = 0;

    // The word book the player chose; empty when none was stored.
    virtual StoreStatus ChosenBook(int64_t accountId, std::string& book) = 0;
    virtual StoreStatus SetChosenBook(int64_t accountId, const std::string& book) = 0;
    // In one transaction, stores each card that is new or whose lastReview is later than the
    // stored copy's, each under a new change number of the player; `stored` counts them.
    // LimitReached, with nothing stored, when the player would then hold more than `maxCards`.
    // No two of `cards` may name the same (book, word).
    virtual StoreStatus StoreCards(int64_t accountId, const std::vector<StoredCard>& cards,
                                   int64_t maxCards, int& stored) = 0;
    // The player's cards stored under a change number above `after`, lowest first, at most
    // `limit`; `latest` is the player's highest change number (0 before the first store).
    virtual StoreStatus CardsChangedAfter(int64_t accountId, int64_t after, int limit,
                                          std::vector<StoredCard>& out, int64_t& latest) = 0;
};

struct StoreSettings {
    std::string password;     // a PostgreSQL password given apart from the URI; may be empty
    size_t connections = 16;  // PostgreSQL connections at most
    int waitMs = 10000;       // how long a PostgreSQL statement may take
};

// Opens the store named by `location` (a postgresql:// or postgres:// URI, else a SQLite file
// path), creating its schema on first use. A SQLite file that cannot be written is an error.
// Returns null and fills `error` when it cannot be opened.
std::unique_ptr<GameStore> OpenGameStore(const std::string& location, std::string& error,
                                         const StoreSettings& settings = StoreSettings());
