// The word-book scripts (book_get/book_set, cards_get/cards_set) against a real tesvo-server.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"
#include "tests/server/TestDatabase.h"

namespace {

// Stores word cards and a chosen book over HTTP and checks what the service keeps, refuses and
// hands back. Card and Cards build the text of a batch, which also serves as the expected text of
// a reply. The fixture's Store sends such a batch, Fetch reads one page after a cursor, and
// FetchAll repeats Fetch until no more follows, while StoredCards looks past the scripts into the
// database. A cursor is a place in a player's sequence of changes, so tests that follow one must
// carry it from page to page.
const int kInvalidValue = 4;
// Goes with HTTP status 429, checked in the card limit test.
const int kTooMany = 6;

// One card line: book, word and review time set, the rest plausible.
std::string Card(const std::string& book, int word, int64_t lastReview,
                 const std::string& stability = "3.2602", int reps = 1) {
    // Card("band1", 5, 1000) gives "band1 5 3.2602 5.5 87400 1000 1 0 0 2 0": the due time is one
    // day after the review. Stability is passed as text so that the line can be compared character
    // by character with the reply.
    return book + " " + std::to_string(word) + " " + stability + " 5.5 " +
           std::to_string(lastReview + 86400) + " " + std::to_string(lastReview) + " " +
           std::to_string(reps) + " 0 0 2 0\n";
}

// Covers words first to first + count - 1, all with one review time. Ascending words match the
// order in which the service returns a batch, so the result can be compared with a fetched page
// directly.
std::string Cards(const std::string& book, int first, int count, int64_t lastReview) {
    std::string batch;
    for (int word = first; word < first + count; ++word) batch += Card(book, word, lastReview);
    return batch;
}

// GoogleTest makes a new fixture for each test, so each has its own ServerProcess. The tests rely
// on this when they reuse the logins alice and bob and expect card counts to start at zero.
class CardScriptsTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test talks to a server that
    // did not start.
    void SetUp() override { ASSERT_TRUE(server.Start()); }

    // Registering is enough to be signed in; the client returned carries the session in its
    // cookie. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    ServiceClient SignedIn(const std::string& login) {
        ServiceClient client(server.port());
        EXPECT_EQ(client.Register(login), 0);
        return client;
    }
    // Returns the script's code, not the number of cards. For that, pass a reply and read its
    // "stored" and "ignored" counts.
    int Store(ServiceClient& client, const std::string& batch, Json::Value* reply = nullptr) {
        return client.Post("cards_set.php", {{"cards", batch}}, reply);
    }
    // One page after `cursor`; the page's cards, its cursor and whether more follow.
    struct Page {
        // Stays -1 unless a request fills it in, so an unused page cannot pass for a successful
        // one with code 0.
        int code = -1;
        std::string cards;
        int64_t cursor = -1;
        bool more = false;
    };
    Page Fetch(ServiceClient& client, int64_t cursor) {
        Json::Value reply;
        Page page;
        page.code = client.Post("cards_get.php", {{"cursor", std::to_string(cursor)}}, &reply);
        // Leaves before the fields are read: without a cursor in the reply, std::stoll would get
        // text it cannot parse and throw.
        if (page.code != 0) return page;
        page.cards = reply["cards"].asString();
        page.cursor = std::stoll(reply["cursor"].asString());
        page.more = reply["more"].asString() == "1";
        return page;
    }
    // Every card after `cursor`, page by page; `cursor` ends at the last page's.
    std::string FetchAll(ServiceClient& client, int64_t& cursor, int* pages = nullptr) {
        std::string all;
        // Counts from 1 because even a player without cards gets one page, an empty one.
        for (int count = 1;; ++count) {
            Page page = Fetch(client, cursor);
            EXPECT_EQ(page.code, 0);
            // The failed page still has cursor -1, so returning here leaves the caller's cursor at
            // the last good page.
            if (page.code != 0) return all;
            all += page.cards;
            // Moves on before the test of more, so the last page's cursor reaches the caller too.
            cursor = page.cursor;
            if (pages) *pages = count;
            if (!page.more) return all;
        }
    }
    int64_t StoredCards() {
        // Starts at -1 so that a failed query cannot look like an empty table. The count covers
        // all players together.
        int64_t count = -1;
        EXPECT_TRUE(QueryTestDatabase(server.databasePath(), "SELECT count(*) FROM cards", count));
        return count;
    }

    ServerProcess server;
};

TEST_F(CardScriptsTest, TheChosenBookIsKeptPerPlayer) {
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    Json::Value reply;
    ASSERT_EQ(alice.Get("book_get.php", &reply), 0);
    EXPECT_TRUE(reply["book"].isNull()) << "nothing chosen yet";
    EXPECT_EQ(alice.Post("book_set.php", {{"book", "band1"}}), 0);
    EXPECT_EQ(alice.Post("book_set.php", {{"book", "band3"}}), 0);
    // The last entry is 33 characters long, one more than the longest book name the body cap test
    // stores in a card.
    const std::string bads[] = {"", "Band1", "band-1", "band 1", "null'; --", std::string(33, 'a')};
    for (const std::string& bad : bads) {
        EXPECT_EQ(alice.Post("book_set.php", {{"book", bad}}), kInvalidValue) << bad;
    }
    // Still the second choice: it replaced band1, and none of the refused values replaced it.
    ASSERT_EQ(alice.Get("book_get.php", &reply), 0);
    EXPECT_EQ(reply["book"].asString(), "band3");
    ASSERT_EQ(bob.Get("book_get.php", &reply), 0);
    EXPECT_TRUE(reply["book"].isNull());
}

// Pages of at most 200 in the order of change; a cursor sees only what changed after it, and
// numbers come back exactly as they were sent.
TEST_F(CardScriptsTest, StoredCardsComeBackPageByPageAfterTheCursor) {
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    // Sixteen significant digits must survive the way through the database and back; any rounding
    // would change this line.
    const std::string exact =
        "band1 7 0.1234567890123456 9.999999999999998 1767312000 "
        "1766275200 12 3 2 3 1765929600\n";
    // Sent as 1.5e+00 but expected back as 1.5: the number is kept, not its spelling.
    const std::string tiny = "classic 0 1e-05 1.5e+00 0 1 1 0 0 1 0\n";
    ASSERT_EQ(Store(alice, Cards("band1", 100, 200, 1000)), 0);
    ASSERT_EQ(Store(alice, Cards("band1", 300, 200, 1000)), 0);
    ASSERT_EQ(Store(alice, Cards("band2", 0, 48, 1000) + exact + tiny), 0);

    int64_t cursor = 0;
    int pages = 0;
    std::string all = FetchAll(alice, cursor, &pages);
    // 200 + 200 + 48 + 2 = 450 cards, hence pages of 200, 200 and 50.
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(all, Cards("band1", 100, 400, 1000) + Cards("band2", 0, 48, 1000) + exact +
                       "classic 0 1e-05 1.5 0 1 1 0 0 1 0\n");
    // Fetch takes the cursor by value, so both calls ask from the same place.
    EXPECT_EQ(Fetch(alice, cursor).cards, "") << "nothing changed since";
    EXPECT_EQ(Fetch(alice, cursor).cursor, cursor);

    // Two later reviews and one older one: only the two come after the cursor.
    ASSERT_EQ(Store(alice, Card("band1", 150, 2000, "8.5", 2) + Card("band2", 3, 500) +
                               Card("band3", 1, 2000)),
              0);
    int64_t before = cursor;
    // The band2 card is missing because its review time 500 is older than the 1000 already held.
    // The changed stability and count show that the whole card was replaced, not just its time.
    EXPECT_EQ(FetchAll(alice, cursor), Card("band1", 150, 2000, "8.5", 2) + Card("band3", 1, 2000));
    EXPECT_GT(cursor, before);

    int64_t fromStart = 0;
    EXPECT_EQ(FetchAll(bob, fromStart), "") << "another player's cards are not bob's";
    EXPECT_EQ(fromStart, 0);
    // A cursor the service never gave (its data lost since, or another account's) starts over.
    Page page = Fetch(bob, 0);
    ASSERT_EQ(Store(bob, Card("band1", 1, 10)), 0);
    // Bob's only change has number 1, so 999999 lies beyond anything he was given. Answering with
    // an empty page would hide his card from him for good.
    Page over = Fetch(bob, 999999);
    EXPECT_EQ(over.cards, Card("band1", 1, 10));
    EXPECT_EQ(page.cards, "");
    // Numbers run per player: bob's first change is 1 although alice already has more than 450.
    EXPECT_EQ(over.cursor, 1);
}

TEST_F(CardScriptsTest, TheLaterReviewWinsAndAnOlderOneIsAcknowledged) {
    ServiceClient alice = SignedIn("alice");
    Json::Value reply;
    ASSERT_EQ(Store(alice, Card("band1", 5, 1000, "4.5", 3), &reply), 0);
    EXPECT_EQ(reply["stored"].asString(), "1");
    // The two cards are judged one by one: 999 is older than the 1000 held for word 5, while word
    // 6 is new. The batch as a whole still succeeds.
    ASSERT_EQ(Store(alice, Card("band1", 5, 999, "1.0", 9) + Card("band1", 6, 1000), &reply), 0);
    EXPECT_EQ(reply["stored"].asString(), "1") << "the new card only";
    EXPECT_EQ(reply["ignored"].asString(), "1") << "an older review is acknowledged";
    ASSERT_EQ(Store(alice, Card("band1", 5, 1000, "2.0", 4), &reply), 0);
    EXPECT_EQ(reply["ignored"].asString(), "1") << "so is an equal one";
    int64_t cursor = 0;
    // Neither stability 1.0 nor 2.0 appears, so the ignored cards left no trace in the stored one.
    EXPECT_EQ(FetchAll(alice, cursor), Card("band1", 5, 1000, "4.5", 3) + Card("band1", 6, 1000));

    // One second later than the stored review is enough to win.
    ASSERT_EQ(Store(alice, Card("band1", 5, 1001, "6.25", 4), &reply), 0);
    EXPECT_EQ(reply["stored"].asString(), "1");
    cursor = 0;
    EXPECT_EQ(FetchAll(alice, cursor), Card("band1", 6, 1000) + Card("band1", 5, 1001, "6.25", 4))
        << "a card changed again moves behind the others";
}

// Each batch is refused whole with code 4, and nothing of it is stored.
TEST_F(CardScriptsTest, MalformedBatchesAreRefusedAndStoreNothing) {
    ServiceClient alice = SignedIn("alice");
    // A valid line, used inside bad batches to show that they are refused whole, and stored alone
    // at the end.
    const std::string good = Card("band1", 1, 1000);
    struct Case {
        const char* what;
        std::string batch;
    } cases[] = {
        {"a word that is no number", "band1 x 1 5 0 0 1 0 0 2 0\n"},
        {"a negative word", "band1 -1 1 5 0 0 1 0 0 2 0\n"},
        {"a word past 32 bits", "band1 2147483648 1 5 0 0 1 0 0 2 0\n"},
        {"a signed count", "band1 1 1 5 0 0 +1 0 0 2 0\n"},
        {"a hexadecimal time", "band1 1 1 5 0x10 0 1 0 0 2 0\n"},
        {"a time past the year 9999", "band1 1 1 5 0 253402300800 1 0 0 2 0\n"},
        {"a stability that is not a number", "band1 1 nan 5 0 0 1 0 0 2 0\n"},
        {"an infinite stability", "band1 1 inf 5 0 0 1 0 0 2 0\n"},
        {"a stability beyond double", "band1 1 1e999 5 0 0 1 0 0 2 0\n"},
        {"a negative stability", "band1 1 -1 5 0 0 1 0 0 2 0\n"},
        {"a stability past a million days", "band1 1 1000001 5 0 0 1 0 0 2 0\n"},
        {"a difficulty past 10", "band1 1 1 10.5 0 0 1 0 0 2 0\n"},
        {"a fraction without digits", "band1 1 .5 5 0 0 1 0 0 2 0\n"},
        {"a point without a fraction", "band1 1 5. 5 0 0 1 0 0 2 0\n"},
        {"a decimal comma", "band1 1 1,5 5 0 0 1 0 0 2 0\n"},
        {"a state past relearning", "band1 1 1 5 0 0 1 0 0 4 0\n"},
        {"a field missing", "band1 1 1 5 0 0 1 0 0 2\n"},
        {"an unknown field", "band1 1 1 5 0 0 1 0 0 2 0 7\n"},
        {"an upper-case book", "Band1 1 1 5 0 0 1 0 0 2 0\n"},
        {"a book with a dash", "band-1 1 1 5 0 0 1 0 0 2 0\n"},
        {"a book of 33 characters", std::string(33, 'b') + " 1 1 5 0 0 1 0 0 2 0\n"},
        {"no book", " 1 1 5 0 0 1 0 0 2 0\n"},
        {"two spaces", "band1  1 1 5 0 0 1 0 0 2 0\n"},
        {"a tab", "band1\t1 1 5 0 0 1 0 0 2 0\n"},
        {"a carriage return", "band1 1 1 5 0 0 1 0 0 2 0\r\n"},
        {"an empty line", good + "\n"},
        {"no final newline", good.substr(0, good.size() - 1)},
        {"one card twice", good + Card("band1", 1, 2000)},
        {"201 cards", Cards("band1", 0, 201, 1000)},
        {"a good card before a bad one", good + "band1 2 1 5 0 0 1 0 0 9 0\n"},
        {"a line too long for a card", "band1 1 1" + std::string(200, '0') + " 5 0 0 1 0 0 2 0\n"},
        {"a batch too long for the field", std::string(200 * 192 + 1, 'a')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Store(alice, c.batch), kInvalidValue) << c.what;
    }
    // Several batches above hold valid lines, such as the doubled card and the 201 cards; zero
    // shows that none of those lines slipped in.
    EXPECT_EQ(StoredCards(), 0);
    EXPECT_EQ(alice.Post("cards_get.php", {{"cursor", "-1"}}), kInvalidValue);
    EXPECT_EQ(alice.Post("cards_get.php", {{"cursor", "1x"}}), kInvalidValue);
    EXPECT_EQ(Store(alice, ""), 0) << "an empty batch is just empty";
    // The valid line at the end does not rescue a batch that is over the length limit of 200 * 192
    // = 38400 characters.
    EXPECT_EQ(Store(alice, std::string(200 * 192 + 1, 'a') + good), kInvalidValue);
    // The same account now stores the same line, so the refusals came from the batches and not
    // from the player.
    EXPECT_EQ(Store(alice, good), 0);
    EXPECT_EQ(StoredCards(), 1);
}

TEST_F(CardScriptsTest, UnsignedOrCookielessRequestsAreRefused) {
    ServiceClient alice = SignedIn("alice");
    const std::string batch = Card("band1", 1, 1000);
    // Never registered, so it has no session: the scripts answer 2.
    ServiceClient anonymous(server.port());
    EXPECT_EQ(anonymous.Get("book_get.php"), 2);
    EXPECT_EQ(anonymous.Post("book_set.php", {{"book", "band1"}}), 2);
    EXPECT_EQ(anonymous.Post("cards_set.php", {{"cards", batch}}), 2);
    EXPECT_EQ(anonymous.Post("cards_get.php", {{"cursor", "0"}}), 2);
    const std::string wrongKey = "WrongKeyWrongKey123";
    // Alice's session is valid here, so code 1 comes from the signature alone.
    EXPECT_EQ(alice.PostRaw("cards_set.php", SignedBody({{"cards", batch}}, wrongKey)), 1);
    EXPECT_EQ(alice.PostRaw("cards_get.php", SignedBody({{"cursor", "0"}}, wrongKey)), 1);
    EXPECT_EQ(alice.PostRaw("book_set.php", SignedBody({{"book", "band1"}}, wrongKey)), 1);
    EXPECT_EQ(alice.Post("cards_set.php", {{"cards", batch}, {"cursor", "0"}}), 1)
        << "a field the script does not take";
    EXPECT_EQ(alice.Post("cards_set.php", {{"batch", batch}}), 1);
    EXPECT_EQ(alice.Get("cards_set.php"), -1) << "a store is a POST";
    EXPECT_TRUE(server.Running());
    // Read from the database, so a refused request that had stored its card anyway would show.
    EXPECT_EQ(StoredCards(), 0);
    Json::Value reply;
    ASSERT_EQ(alice.Get("book_get.php", &reply), 0);
    // Also covers the book_set calls above, which must not have chosen band1.
    EXPECT_TRUE(reply["book"].isNull());
}

// The largest legal batch fits the batch body cap; past the cap the HTTP layer refuses the
// body, and the other scripts keep their own small cap.
TEST_F(CardScriptsTest, BatchBodiesHaveACapOfTheirOwn) {
    ServiceClient alice = SignedIn("alice");
    std::string widest;
    // Each line is 184 characters: 32 for the book, 11 for the word, 66 for stability and
    // difficulty, 75 for the rest with its newline. The batch is therefore 36800 characters, under
    // the limit of 38400.
    for (int word = 0; word < 200; ++word) {
        const char* stability = " 1.2345678901234567890123456789e0";
        widest += std::string(32, 'w');
        // Counting down from the largest 32-bit value keeps ten digits in each word and avoids a
        // duplicate, which would get the batch refused.
        widest += " " + std::to_string(2147483647 - word);
        widest += stability;
        widest += stability;
        widest += " 253402300799 253402300799 2147483647 2147483647 2147483647 3 253402300799\n";
    }
    ASSERT_LE(widest.size(), 200u * 192u);
    EXPECT_EQ(Store(alice, widest), 0);
    EXPECT_EQ(StoredCards(), 200);
    // The bad signature does not matter: the body is turned down for its size, with status 413,
    // before a script answers.
    EXPECT_EQ(alice.PostRaw("cards_set.php", "cards=" + std::string(70000, 'A') + "&sign=x"), -1);
    EXPECT_EQ(alice.lastStatus, 413);
    // Far smaller than the batch just accepted, so the larger cap belongs to the card batches and
    // not to the whole server.
    EXPECT_EQ(alice.Post("value_set.php", {{"value", std::string(5000, '7')}}), -1);
    EXPECT_EQ(alice.lastStatus, 413);
}

// 50,000 cards a player: a batch that would pass it stores nothing, later reviews of held
// cards still go in, and another player is not held back.
TEST_F(CardScriptsTest, APlayerHoldsAtMostFiftyThousandCards) {
    ServiceClient alice = SignedIn("alice");
    // 250 batches of 200 make exactly 50,000 cards, 5,000 in each of band0 to band9. Batch 37, for
    // example, is band1 from word 12 * 200 = 2400 on.
    for (int batch = 0; batch < 250; ++batch) {
        ASSERT_EQ(
            Store(alice, Cards("band" + std::to_string(batch / 25), batch % 25 * 200, 200, 1000)),
            0)
            << batch;
    }
    // The first card is already held and adds nothing to the total; the second would be number
    // 50,001, and the whole batch is refused for it.
    EXPECT_EQ(Store(alice, Card("band1", 0, 2000) + Card("band99", 0, 1000)), kTooMany);
    EXPECT_EQ(alice.lastStatus, 429);
    EXPECT_EQ(Store(alice, Card("band1", 0, 2000) + Card("band2", 0, 3000)), 0);
    // Unchanged, since the accepted batch only replaced two held cards.
    EXPECT_EQ(StoredCards(), 50000);
    int64_t cursor = 0;
    Page first = Fetch(alice, cursor);
    // The replaced cards belong to band1 and band2 and moved to the end of the order, so the first
    // page is still the first batch.
    EXPECT_EQ(first.cards, Cards("band0", 0, 200, 1000));
    ServiceClient bob = SignedIn("bob");
    // The table already holds 50,000 rows, so this store succeeds only if the limit counts one
    // player's cards.
    EXPECT_EQ(Store(bob, Card("band1", 0, 1000)), 0);
}

// "BOOK WORD" -> LAST_REVIEW of each card in `lines`, later lines overwriting earlier ones.
void ReadReviews(const std::string& lines, std::map<std::string, std::string>& latest) {
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string card, word, stability, difficulty, due, review;
        // Only the first six fields are read; the rest of the line does not matter here. The book
        // read into card becomes the key once the word is added, as in "band2 0".
        fields >> card >> word >> stability >> difficulty >> due >> review;
        card += ' ';
        card += word;
        // Assigns rather than inserts: a card that changed again comes later in the order, and its
        // newer review must replace the earlier one.
        latest[card] = review;
    }
}

// One player's batches stored from many connections at once, while a reader pages through
// the changes: every batch lands, the later review of each card stays, and a reader that
// goes on from its cursor misses none of them (change numbers commit in order).
TEST_F(CardScriptsTest, ConcurrentBatchesOfOnePlayerReachAReaderThatFollowsTheCursor) {
    ServiceClient alice = SignedIn("alice");
    const int kWriters = 6, kRounds = 8, kWordsEach = 50;
    std::atomic<int> failures{0};
    std::atomic<bool> writing{true};
    // Written by the reader thread alone and compared only after that thread is joined, so it
    // needs no lock.
    std::map<std::string, std::string> followed;
    std::thread reader([&] {
        ServiceClient client(server.port());
        // Takes over alice's session, so a separate client acts as the same player.
        client.cookie = alice.cookie;
        int64_t cursor = 0;
        for (bool last = false; !last;) {
            // The flag is read before the paging starts. Once it reads false, the writers have
            // been joined, so the pass that follows sees all they stored. Read after the paging,
            // it could end the loop with a batch still unread.
            last = !writing;  // one more pass once the writers are done
            for (bool more = true; more;) {
                Page page = Fetch(client, cursor);
                if (page.code != 0) {
                    ++failures;
                    return;
                }
                ReadReviews(page.cards, followed);
                cursor = page.cursor;
                more = page.more;
            }
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            ServiceClient client(server.port());
            client.cookie = alice.cookie;
            // Review times in band2 are 1000 + round * 6 + w, so no two batches share one and the
            // winner does not depend on arrival order. In round 7 writer 5 takes words (5 + 1) % 6
            // * 50 = 0 to 49 with time 1047, and writer 0 takes words 50 to 99 with time 1042.
            for (int round = 0; round < kRounds; ++round) {
                // Its own words of band1, and band2's words shared with the next writer.
                std::string batch = Cards("band1", w * kWordsEach, kWordsEach, 1000 + round) +
                                    Cards("band2", (w + round % 2) % kWriters * kWordsEach,
                                          kWordsEach, 1000 + round * kWriters + w);
                if (Store(client, batch) != 0) ++failures;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    // Cleared only after the writers are joined; earlier, the reader could make its last pass
    // while batches were still arriving.
    writing = false;
    reader.join();
    EXPECT_EQ(failures, 0);
    int64_t cursor = 0;
    std::map<std::string, std::string> stored;
    ReadReviews(FetchAll(alice, cursor), stored);
    // 2 books * 6 writers * 50 words = 600 cards. It is checked first because the lookups below
    // would add an empty entry for a missing key.
    ASSERT_EQ(stored.size(), static_cast<size_t>(2 * kWriters * kWordsEach));
    // Only writer 0 stores this card, in rounds 0 to 7, so its last review is 1007.
    EXPECT_EQ(stored["band1 0"], std::to_string(1000 + kRounds - 1));
    // Word 0 of band2: writer 0 in its even rounds, the last writer in its odd ones.
    EXPECT_EQ(stored["band2 0"], std::to_string(1000 + (kRounds - 1) * kWriters + kWriters - 1));
    // If change 7 became visible before change 6, the reader would move its cursor to 7 and never
    // be given 6. Its map would then lack that card or hold an older review.
    EXPECT_EQ(followed, stored) << "the reader following the cursor missed a change";
}

}  // namespace
