// CardSync and the word-book calls: against a real tesvo-server, as two devices of one
// player, online and offline; and against canned replies a real service would not send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "learning/Deck.h"
#include "learning/Fsrs.h"
#include "net/AccountCalls.h"
#include "net/BookChoiceCalls.h"
#include "net/CardSync.h"
#include "tests/net/ScriptedServer.h"
#include "tests/net/WebClientFixture.h"
#include "tests/server/ServerProcess.h"

namespace {

using learning::Deck;
using learning::Rating;

const int64_t kDay = 86400;
const int64_t kStart = 1767225600;  // 2026-01-01

// Each device keeps its own cookie and cursor files.
class CardSyncTest : public WebClientFixture {
protected:
    void SetUp() override {
        WebClientFixture::SetUp();
        ASSERT_TRUE(server.Start());
        PointClientAt(server.baseURL());
    }
    // Switches to `device` and signs in as `login` there, registering it first when needed.
    void OnDevice(const std::string& device, const std::string& login = "alice") {
        // The writable path is what separates the devices: going back to an earlier name finds
        // that device's cookie and cursor again.
        eng::FileUtils::getInstance()->setWritablePath(directory + "/" + device + "/");
        // Only a refusal leads to registering, and the sign-in is then repeated because the first
        // one did not succeed.
        if (phpLogin(login.c_str()) == kSignInRefused) {
            ASSERT_EQ(Register(login.c_str()), kSignInOk);
            ASSERT_EQ(phpLogin(login.c_str()), kSignInOk);
        }
    }
    // Reviews the words from first to first + count - 1, all at the same time and with the same
    // rating.
    void Review(Deck& deck, const std::string& book, uint32_t first, uint32_t count, int64_t now,
                Rating rating = Rating::Good) {
        for (uint32_t word = first; word < first + count; ++word) {
            deck.Record(book, word, rating, now, fsrs);
        }
    }
    // Pass sameLastWrong as false where the two decks may rightly remember different mistakes for
    // one word; the card itself must still match.
    static void ExpectSameCard(const Deck& a, const Deck& b, const std::string& book, uint32_t word,
                               bool sameLastWrong = true) {
        const learning::CardRecord* left = a.Find(book, word);
        const learning::CardRecord* right = b.Find(book, word);
        ASSERT_NE(left, nullptr) << book << " " << word;
        ASSERT_NE(right, nullptr) << book << " " << word;
        // The comparison is exact, so stability and difficulty must come back from the service's
        // text form as the very same doubles.
        EXPECT_TRUE(left->card == right->card) << book << " " << word;
        if (sameLastWrong) {
            EXPECT_EQ(left->lastWrong, right->lastWrong) << book << " " << word;
        }
    }

    ServerProcess server;
    // One schedule serves both devices, so equal reviews give equal cards and a difference points
    // to the sync.
    learning::Fsrs fsrs;
};

// Follows cards both ways: the phone sends its deck, the tablet fetches it and reviews one word
// again, and the phone picks up that later review.
TEST_F(CardSyncTest, TwoDevicesOfOnePlayerShareTheirReviewsAndBook) {
    OnDevice("phone");
    Deck phone;
    // Together with the 3 cards of band2 this makes 453, more than two batches of 200 can carry,
    // so the flush has to go round three times.
    Review(phone, "band1", 0, 450, kStart);
    Review(phone, "band2", 0, 3, kStart, Rating::Again);
    EXPECT_TRUE(CardSync::Flush(phone));
    EXPECT_TRUE(phone.Unsent(1).empty()) << "three batches, each acknowledged";
    EXPECT_TRUE(SetChosenBook("band2"));
    // A name with a capital and a space is refused, and the tablet's check below shows that the
    // refusal left band2 chosen.
    EXPECT_FALSE(SetChosenBook("Band 2"));

    OnDevice("tablet");
    Deck tablet;
    // Starts with a value the service would not return, so the comparison below proves that the
    // call filled it in.
    std::string book = "untouched";
    ASSERT_TRUE(GetChosenBook(book));
    EXPECT_EQ(book, "band2");
    EXPECT_TRUE(CardSync::AfterSignIn(tablet));
    ASSERT_EQ(tablet.size(), 453u) << "three pages";
    // Steps of 149 compare words 0, 149, 298 and 447, a sample spread over the whole range.
    for (uint32_t word = 0; word < 450; word += 149) ExpectSameCard(phone, tablet, "band1", word);
    ExpectSameCard(phone, tablet, "band2", 2);
    EXPECT_TRUE(tablet.Unsent(1).empty()) << "what came from the service is not sent back";
    EXPECT_GT(CardSync::StoredCursor(), 0);

    Review(tablet, "band1", 7, 1, kStart + kDay, Rating::Again);
    EXPECT_TRUE(CardSync::Flush(tablet));

    OnDevice("phone");
    EXPECT_TRUE(CardSync::AfterSignIn(phone));
    ExpectSameCard(phone, tablet, "band1", 7);
    EXPECT_EQ(phone.Find("band1", 7)->lastWrong, kStart + kDay);
    // False here means that the service had nothing new. A failed fetch gives false as well, as
    // the offline test shows, so the result alone does not tell the two apart.
    EXPECT_FALSE(CardSync::AfterSignIn(phone)) << "nothing changed since the last fetch";
}

TEST_F(CardSyncTest, ReviewsMadeOfflineAreDeliveredOnceTheServiceAnswers) {
    OnDevice("phone");
    Deck phone;
    Review(phone, "band1", 0, 2, kStart);
    ASSERT_TRUE(CardSync::Flush(phone));
    int64_t cursor = CardSync::StoredCursor();

    ASSERT_EQ(server.Stop(), 0);
    // Covers words 1, 2 and 3. Word 1 was already acknowledged, and its new review makes it unsent
    // again, which gives the three unsent cards below.
    Review(phone, "band1", 1, 3, kStart + kDay);
    EXPECT_FALSE(CardSync::Flush(phone));
    EXPECT_FALSE(CardSync::AfterSignIn(phone));
    EXPECT_EQ(phone.Unsent(10).size(), 3u) << "kept for later";
    EXPECT_EQ(CardSync::StoredCursor(), cursor) << "a fetch that failed moves no cursor";
    Review(phone, "band3", 0, 1, kStart + 2 * kDay, Rating::Again);

    ASSERT_TRUE(server.Start());
    // The client is given the address anew, since the restarted server need not be listening where
    // the old one was.
    PointClientAt(server.baseURL());
    EXPECT_TRUE(CardSync::Flush(phone));
    EXPECT_TRUE(phone.Unsent(10).empty());

    OnDevice("tablet");
    Deck tablet;
    EXPECT_TRUE(CardSync::AfterSignIn(tablet));
    // Words 0 to 3 of band1 and one card of band3. Word 0 was sent only before the stop, so the
    // count also shows that the service kept its cards across the restart.
    EXPECT_EQ(tablet.size(), 5u);
    for (uint32_t word = 0; word < 4; ++word) ExpectSameCard(phone, tablet, "band1", word);
    ExpectSameCard(phone, tablet, "band3", 0);
}

// Both devices review one word; whichever review is later stays on both, in whatever order
// they reach the service.
TEST_F(CardSyncTest, TheLaterReviewWinsOnBothDevices) {
    OnDevice("phone");
    Deck phone;
    // The later review is made first but held back, so the tablet's earlier one reaches the
    // service before it.
    Review(phone, "band1", 1, 1, kStart + 2 * kDay, Rating::Easy);  // not sent yet
    OnDevice("tablet");
    Deck tablet;
    Review(tablet, "band1", 1, 1, kStart + kDay, Rating::Again);
    Review(tablet, "band1", 2, 1, kStart + kDay);
    ASSERT_TRUE(CardSync::Flush(tablet));

    OnDevice("phone");
    // Word 2 is new to the phone, so the fetch changes the deck even though word 1 keeps the
    // phone's own card.
    EXPECT_TRUE(CardSync::AfterSignIn(phone));
    EXPECT_EQ(phone.Find("band1", 1)->card.lastReview, kStart + 2 * kDay) << "ours is later";
    // The tablet's Again belongs to the older review, so its time of error does not reach the
    // phone either.
    EXPECT_EQ(phone.Find("band1", 1)->lastWrong, 0);
    EXPECT_TRUE(phone.Unsent(1).empty()) << "and it was sent after the fetch";

    OnDevice("tablet");
    EXPECT_TRUE(CardSync::AfterSignIn(tablet));
    // The tablet keeps its own wrong answer of that word in its mistakes (the deck's rule).
    ExpectSameCard(phone, tablet, "band1", 1, false);
    EXPECT_EQ(tablet.Find("band1", 1)->lastWrong, kStart + kDay);
    ExpectSameCard(phone, tablet, "band1", 2);
}

// A card file started afresh gets everything back, whatever the cursor says; a card the
// service cannot hold stays on the device and does not hold up the others.
TEST_F(CardSyncTest, AFreshDeckFetchesEverythingAndUnsendableCardsStayBehind) {
    OnDevice("phone");
    Deck phone;
    // A book name of 40 characters is what makes this card one the service cannot hold.
    const std::string longBook(40, 'b');
    Review(phone, longBook, 0, 1, kStart);
    Review(phone, "band1", 0, 2, kStart);
    EXPECT_TRUE(CardSync::Flush(phone));
    // The long-named card has left the unsent list without being stored, so later flushes do not
    // stop at it; the deck itself still has it.
    EXPECT_TRUE(phone.Unsent(10).empty());
    ASSERT_NE(phone.Find(longBook, 0), nullptr);

    OnDevice("tablet");
    Deck tablet;
    ASSERT_TRUE(CardSync::AfterSignIn(tablet));
    EXPECT_EQ(tablet.size(), 2u);
    EXPECT_EQ(tablet.Find(longBook, 0), nullptr);
    ASSERT_GT(CardSync::StoredCursor(), 0);
    // This deck is on the same device, whose stored cursor already lies past both cards, so only a
    // fetch from the very beginning can bring them back.
    Deck fresh;
    EXPECT_TRUE(CardSync::AfterSignIn(fresh));
    EXPECT_EQ(fresh.size(), 2u);
    ExpectSameCard(phone, fresh, "band1", 1);
}

// Replies a real service would not send: nothing of a bad page is merged, and the cursor
// stays where it was.
class CardSyncRepliesTest : public WebClientFixture {
protected:
    void SetUp() override {
        WebClientFixture::SetUp();
        PointClientAt(scripted.baseURL());
    }
    ScriptedServer scripted;
};

TEST_F(CardSyncRepliesTest, BadPagesMergeNothingAndBatchesHoldAtMost200) {
    // The rows spoil one thing at a time: a stability that is no number, a missing last line
    // break, an extra field, a negative cursor, no cursor, an unknown value of more, no cards, an
    // error code, and text that is not JSON. The line break has to reach the client as a JSON
    // escape, so raw strings write it with one backslash and ordinary ones with two.
    const std::string bad[] = {
        R"({"code":0,"cards":"band1 1 x 5.5 1767312000 1767225600 1 0 0 2 0\n","cursor":"9","more":"0"})",
        R"({"code":0,"cards":"band1 1 3.2602 5.5 1767312000 1767225600 1 0 0 2 0","cursor":"9","more":"0"})",
        R"({"code":0,"cards":"band1 1 3.2602 5.5 1767312000 1767225600 1 0 0 2 0 7\n","cursor":"9","more":"0"})",
        "{\"code\":0,\"cards\":\"" +
            std::string("band1 1 3.2602 5.5 1767312000 1767225600 1 0 0 2 0\\n") +
            "\",\"cursor\":\"-1\",\"more\":\"0\"}",
        "{\"code\":0,\"cards\":\"band1 1 3.2602 5.5 1767312000 1767225600 1 0 0 2 0\\n\"," +
            std::string("\"more\":\"0\"}"),
        "{\"code\":0,\"cards\":\"band1 1 3.2602 5.5 1767312000 1767225600 1 0 0 2 0\\n\"," +
            std::string("\"cursor\":\"9\",\"more\":\"yes\"}"),
        R"({"code":0,"cursor":"9","more":"0"})",
        R"({"code":4})",
        "not json",
    };
    for (const std::string& reply : bad) {
        scripted.Answer("cards_get.php", reply);
        Deck deck;
        EXPECT_FALSE(CardSync::AfterSignIn(deck)) << reply;
        EXPECT_EQ(deck.size(), 0u) << reply;
        // The cursor is shared by all rows, so a reply that moved it would be noticed at once and
        // in the rows after it.
        EXPECT_EQ(CardSync::StoredCursor(), 0) << reply;
    }

    // A page of 200 cards is far beyond the 4 KB every other reply must fit.
    std::string page;
    // A line takes just over 50 bytes, so the page comes to about 10,700.
    for (int word = 0; word < 200; ++word) {
        page += "band1 " + std::to_string(word) + " 3.2602 5.5 1767312000 1767225600 1 0 0 2 0\\n";
    }
    scripted.Answer("cards_get.php",
                    "{\"code\":0,\"cards\":\"" + page + "\",\"cursor\":\"200\",\"more\":\"0\"}");
    // The fetch succeeds and the sending after it is refused; AfterSignIn still returns true, and
    // the fetched cards and the cursor are kept.
    scripted.Answer("cards_set.php", R"({"code":4})");
    learning::Fsrs fsrs;
    Deck deck;
    for (uint32_t word = 0; word < 450; ++word)
        deck.Record("band2", word, Rating::Good, kStart, fsrs);
    EXPECT_TRUE(CardSync::AfterSignIn(deck));
    // The 200 fetched cards of band1 join the 450 recorded in band2; the books differ, so none of
    // them merge.
    EXPECT_EQ(deck.size(), 650u);
    EXPECT_EQ(CardSync::StoredCursor(), 200);
    EXPECT_EQ(deck.Unsent(1000).size(), 450u) << "a refused batch stays unsent";
    EXPECT_EQ(scripted.requestsFor("cards_set.php").size(), 1u) << "and ends the flush";

    scripted.Answer("cards_set.php", R"({"code":0,"stored":"200","ignored":"0"})");
    EXPECT_TRUE(CardSync::Flush(deck));
    EXPECT_TRUE(deck.Unsent(1000).empty());
    std::vector<RecordedRequest> stores = scripted.requestsFor("cards_set.php");
    // The fourth request is the refused one from before, as the recorded requests cover the whole
    // test.
    ASSERT_EQ(stores.size(), 4u) << "450 cards in batches of 200, 200 and 50";
    for (const RecordedRequest& store : stores) {
        EXPECT_EQ(store.body.rfind("cards=", 0), 0u);
        EXPECT_NE(store.body.find("&sign="), std::string::npos);
    }
}

}  // namespace
