/*
 * Pins down how the client calls read replies and what they send. Each test scripts an exact reply
 * on a ScriptedServer, makes the call, then checks its result, the data it filled in or the
 * request body the server recorded. Friend and chat replies land in the shared FriendList and
 * MsgList, which the tests expect to find empty before they insert their own entries. Ranking
 * replies land in a deque of heap records that the fixture owns. Expected signatures are computed
 * with the same signing functions and key from the configuration, so no signature is written out
 * here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "data/FriendList.h"
#include "data/MsgList.h"
#include "net/AccountCalls.h"
#include "net/ChatCalls.h"
#include "net/FriendCalls.h"
#include "net/RankCalls.h"
#include "net/WebServiceConfig.h"
#include "signing/Base64.h"
#include "signing/RequestSigning.h"
#include "tests/net/ScriptedServer.h"
#include "tests/net/WebClientFixture.h"

namespace {

// The fields of a recorded body, in order, with the Base64 values as sent.
std::vector<std::pair<std::string, std::string>> BodyPairs(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < body.size()) {
        // The last field has no '&' behind it, so it runs to the end of the body; start then moves
        // past the size and ends the loop.
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        // Splits at the first '=' only, because Base64 padding uses the same character:
        // "avator=MA==" gives "avator" and "MA==".
        size_t equals = pair.find('=');
        pairs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

// Owns the records that GetRank puts into rank and deletes what is left after each test. The
// scripted server answers 404 for a script until a test calls Answer for it.
class ReplyRulesTest : public WebClientFixture {
protected:
    void SetUp() override {
        WebClientFixture::SetUp();
        PointClientAt(scripted.baseURL());
    }
    void TearDown() override {
        for (SaveData* record : rank) delete record;
        WebClientFixture::TearDown();
    }
    std::string LastBody(const std::string& script) {
        auto requests = scripted.requestsFor(script);
        return requests.empty() ? "<none>" : requests.back().body;
    }
    ScriptedServer scripted;
    std::deque<SaveData*> rank;
};

TEST_F(ReplyRulesTest, SignInCodesTellARefusalFromAFailure) {
    // The rule behind the table: a missing code counts as 0, any other number is a refusal, and a
    // code that is not a number, a reply that is not a JSON object or one that is too long is no
    // reply. The odd numbers catch careless conversion: 4294967296 is 2^32 and would become 0 if
    // cut to 32 bits, 0.5 and -0.25 would truncate to 0, and 18446744073709551616 is one more than
    // an unsigned 64-bit integer holds. The padded reply is valid JSON with code 0, so only its
    // length of over 5000 bytes rules it out.
    const std::pair<std::string, int> replies[] = {
        {R"({"code":0})", kSignInOk},
        {R"({})", kSignInOk},
        {R"({"code":5})", kSignInRefused},
        {R"({"code":3})", kSignInRefused},
        {"<html><body>502 Bad Gateway</body></html>", kSignInNoReply},
        {R"({"code":18446744073709551615})", kSignInRefused},
        {R"({"code":-1})", kSignInRefused},
        {R"({"code":"0"})", kSignInNoReply},
        {R"({"code":true})", kSignInNoReply},
        {R"({"code":null})", kSignInNoReply},
        {R"({"code":0.5})", kSignInRefused},
        {R"({"code":-0.25})", kSignInRefused},
        {R"({"code":1e300})", kSignInRefused},
        {R"({"code":18446744073709551616})", kSignInRefused},
        {R"({"code":4294967296})", kSignInRefused},
        {R"([0])", kSignInNoReply},
        {"", kSignInNoReply},
        {"{\"code\":0,\"pad\":\"" + std::string(5000, 'p') + "\"}", kSignInNoReply},
    };
    for (const auto& reply : replies) {
        scripted.Answer("login.php", reply.first);
        scripted.Answer("register.php", reply.first);
        // Only the first 40 characters go into the failure message, which keeps the padded reply
        // from flooding the output.
        EXPECT_EQ(phpLogin("alice"), reply.second) << reply.first.substr(0, 40);
        EXPECT_EQ(Register("alice"), reply.second) << reply.first.substr(0, 40);
    }
}

TEST_F(ReplyRulesTest, SignInBodiesCarryTheLoginAndTheAccountPassword) {
    scripted.Answer("register.php", "{}");
    scripted.Answer("login.php", "{}");
    Register("user2345");
    phpLogin("user2345");
    const std::string& password = WebServiceConfig::share().accountPassword();
    auto registration = BodyPairs(LastBody("register.php"));
    // Three fields and the signature, in a fixed order.
    ASSERT_EQ(registration.size(), 4u);
    EXPECT_EQ(registration[0], std::make_pair(std::string("login"), base64_encode("user2345")));
    EXPECT_EQ(registration[1], std::make_pair(std::string("password"), base64_encode(password)));
    EXPECT_EQ(registration[2].first, "name");
    // The display name sent at registration is the login itself.
    EXPECT_EQ(registration[2].second, registration[0].second);
    // The signature covers the plain values, in the order sent, and not their Base64 forms.
    EXPECT_EQ(registration[3].second,
              SignOf({{"login", "user2345"}, {"password", password}, {"name", "user2345"}},
                     WebServiceConfig::share().signKey()));
    auto login = BodyPairs(LastBody("login.php"));
    // Signing in sends no name, so the signature moves up to index 2 and is computed over two
    // fields.
    ASSERT_EQ(login.size(), 3u);
    EXPECT_EQ(login[2].second, SignOf({{"login", "user2345"}, {"password", password}},
                                      WebServiceConfig::share().signKey()));
}

TEST_F(ReplyRulesTest, WritesSendTheDocumentedBodies) {
    // Every write needs an accepting answer here, since FriendCheerUp reports the reply through
    // its result.
    for (const char* script : {"avator_set.php", "value_set.php", "rank_set.php",
                               "friends_cheerup.php", "friends_action.php", "chat_post.php"}) {
        scripted.Answer(script, R"({"code":0})");
    }
    const std::string& key = WebServiceConfig::share().signKey();
    SetAvator(0);
    // Zero must be sent as a real value and not dropped as empty: "0" becomes "MA==" in Base64,
    // while the signature is taken over the plain "0".
    EXPECT_EQ(LastBody("avator_set.php"), "avator=MA==&sign=" + SignOf({{"avator", "0"}}, key));
    SubmitScore(0);
    EXPECT_EQ(LastBody("rank_set.php"), "score=MA==&sign=" + SignOf({{"score", "0"}}, key));
    // The minus sign has to survive the conversion to text.
    SubmitScore(-85);
    EXPECT_EQ(LastBody("rank_set.php"), SignedBody({{"score", "-85"}}, key));
    SetValue("1_3_4_40_120_85_1_2_0_5000");
    EXPECT_EQ(LastBody("value_set.php"),
              SignedBody({{"value", "1_3_4_40_120_85_1_2_0_5000"}}, key));
    EXPECT_TRUE(FriendCheerUp("bob", "115-0-5 00:00:00"));
    EXPECT_EQ(LastBody("friends_cheerup.php"),
              SignedBody({{"frdlogin", "bob"}, {"time", "115-0-5 00:00:00"}}, key));
    ApproveFriend("bob", "1");
    EXPECT_EQ(LastBody("friends_action.php"),
              SignedBody({{"frdlogin", "bob"}, {"action", "1"}}, key));
    // Text outside ASCII is signed and encoded as the bytes the caller passed in.
    PostChatMsg("bob", "你好");
    EXPECT_EQ(LastBody("chat_post.php"), SignedBody({{"frdlogin", "bob"}, {"msg", "你好"}}, key));
}

TEST_F(ReplyRulesTest, GetValueReadsNullLongAndRefusedValues) {
    char out[1024];
    // The old text shows that a null value really clears the buffer: the call succeeds and leaves
    // an empty string.
    std::strcpy(out, "old");
    scripted.Answer("value_get.php", R"({"code":0,"user_value":{"name":"a","value":null}})");
    EXPECT_TRUE(GetValue(out));
    EXPECT_STREQ(out, "");

    // 2000 characters do not fit the 1024-byte buffer, so the value is cut to 1023 and the
    // terminator takes the last byte.
    scripted.Answer("value_get.php", R"({"code":0,"user_value":{"name":"a","value":")" +
                                         std::string(2000, '9') + "\"}}");
    EXPECT_TRUE(GetValue(out));
    EXPECT_EQ(std::strlen(out), 1023u);

    std::strcpy(out, "kept");
    // The refusal carries a value of its own. It must not reach the buffer, so "kept" survives
    // both replies.
    for (const char* reply : {R"({"code":3,"user_value":{"value":"x"}})", "<html></html>"}) {
        scripted.Answer("value_get.php", reply);
        EXPECT_FALSE(GetValue(out)) << reply;
        EXPECT_STREQ(out, "kept");
    }
    scripted.Answer("value_get.php", R"({"code":0,"user_value":{"value":"1_2"}})");
    EXPECT_TRUE(GetValue(out));
    EXPECT_STREQ(out, "1_2");
    ASSERT_FALSE(scripted.requestsFor("value_get.php").empty());
    EXPECT_EQ(scripted.requestsFor("value_get.php")[0].method, "GET");
}

TEST_F(ReplyRulesTest, FriendListRefusalSkipsTheRequestsAndLeavesTheList) {
    // This entry must outlive the refusal. The refused reply also lists "x", which must not get
    // in.
    FriendList::share()->Insert("old", "Old", 10, "114-9-27 00:00:00", 1);
    scripted.Answer("friends.php", R"({"code":1,"friends":[{"frd_login":"x"}]})");
    scripted.Answer("friends_confirm.php", R"({"code":0,"wait_confirm":[{"acc_login":"y"}]})");
    EXPECT_EQ(GetFriendsList(), 0);
    // A refusal of the first call ends the fetch at once, so "y" is not even asked for.
    EXPECT_TRUE(scripted.requestsFor("friends_confirm.php").empty());
    ASSERT_EQ(FriendList::share()->GetCount(), 1);
    EXPECT_EQ(FriendList::share()->GetFriendAt(0)->login, "old");
}

TEST_F(ReplyRulesTest, UnreachableFriendsKeepsOldEntriesAndAddsWaitingOnes) {
    FriendList* list = FriendList::share();
    list->Insert("old", "Old", 10, "114-9-27 00:00:00", 1);
    list->Insert("ann", "Ann", 10, "114-9-27 00:00:00", 0);
    // A 502 page is a missing reply, not a refusal: the old entries stay and the waiting requests
    // are still fetched.
    scripted.Answer("friends.php", "<html>502</html>", 502);
    // The four entries test one rule each: "ann" is already listed and only changes state, "new"
    // is appended, and the null login ends the reading, so "late" is not reached. Two old entries
    // and one new one make three.
    scripted.Answer("friends_confirm.php",
                    R"({"code":0,"wait_confirm":[{"acc_login":"ann"},{"acc_login":"new"},)"
                    R"({"acc_login":null},{"acc_login":"late"}]})");
    EXPECT_EQ(GetFriendsList(), 1);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetFriendAt(0)->login, "old");
    EXPECT_EQ(list->GetFriendAt(1)->login, "ann");
    EXPECT_EQ(list->GetFriendAt(1)->state, 1) << "a requester already listed becomes waiting";
    EXPECT_EQ(list->GetFriendAt(2)->login, "new");
    EXPECT_EQ(list->GetFriendAt(2)->state, 1);
    EXPECT_EQ(list->hasWaitting(), 1);

    // With friends.php still failing and the confirmations now refused, neither half succeeds and
    // the result drops to 0.
    scripted.Answer("friends_confirm.php", R"({"code":2})");
    EXPECT_EQ(GetFriendsList(), 0);
}

TEST_F(ReplyRulesTest, FriendEntriesAreReadUntilTheFirstWithoutALogin) {
    FriendList* list = FriendList::share();
    // Must disappear: an accepted reply replaces the list, unlike the unreachable case above.
    list->Insert("gone", "Gone", 10, "114-9-27 00:00:00", 1);
    scripted.Answer(
        "friends.php",
        R"({"code":0,"friends":[)"
        R"({"frd_login":"bob","frd_avator":"1","frd_name":"Bob","user_time":"114-9-27 00:00:00"},)"
        R"({"frd_login":"eve","frd_avator":"boy","frd_name":"Eve","user_time":"0-0-0 00:00:00"},)"
        R"({"frd_name":"no login"},{"frd_login":"after"}]})");
    scripted.Answer("friends_confirm.php", R"({"code":0,"wait_confirm":[]})");
    EXPECT_EQ(GetFriendsList(), 1);
    ASSERT_EQ(list->GetCount(), 2) << "the list is replaced and stops at the entry without login";
    EXPECT_EQ(list->GetFriendAt(0)->name, "Bob");
    EXPECT_EQ(int{list->GetFriendAt(0)->avatar}, 1);
    EXPECT_EQ(list->GetFriendAt(0)->state, 10);
    // The date parts are taken as they stand, with no offset added: "114-9-27" gives 114, 9 and
    // 27.
    EXPECT_EQ(list->GetFriendAt(0)->cheerDate.year, 114);
    EXPECT_EQ(list->GetFriendAt(0)->cheerDate.month, 9);
    EXPECT_EQ(list->GetFriendAt(0)->cheerDate.day, 27);
    EXPECT_EQ(int{list->GetFriendAt(1)->avatar}, 0) << "an avatar that is not a number";
}

TEST_F(ReplyRulesTest, FriendCallsReportOnlyAnAcceptedRequest) {
    // A reply without a code counts as accepted, just like code 0. A refusal and a page that is
    // not JSON both give false.
    const std::pair<const char*, bool> replies[] = {
        {R"({"code":0})", true}, {R"({})", true}, {R"({"code":3})", false}, {"<html/>", false}};
    for (const auto& reply : replies) {
        scripted.Answer("friends_add.php", reply.first);
        scripted.Answer("friends_cheerup.php", reply.first);
        EXPECT_EQ(AddFriend("bob"), reply.second) << reply.first;
        EXPECT_EQ(FriendCheerUp("bob", "115-0-5 00:00:00"), reply.second) << reply.first;
    }
    scripted.Answer("friends_action.php", "not json");
    ApproveFriend("bob", "0");  // nothing to report, nothing to break
    // An unreadable reply does not make the client send the request again.
    EXPECT_EQ(scripted.requestsFor("friends_action.php").size(), 1u);
}

TEST_F(ReplyRulesTest, ChatMessagesAreAppendedBehindTheQueue) {
    MsgList* queue = MsgList::share();
    // Already waiting before any fetch, so it shows both that the failed fetches leave the queue
    // alone and that new messages go behind it.
    queue->InsertMsg("old", "Old", "first");
    scripted.Answer("chat.php", R"({"code":0,"msg":[]})");
    EXPECT_FALSE(GetChatMsg());
    scripted.Answer("chat.php", R"({"code":1,"msg":[{"acc":"x","name":"X","msg":"no"}]})");
    EXPECT_FALSE(GetChatMsg());
    EXPECT_EQ(queue->GetCount(), 1);
    // The second entry has no sender and ends the reading, so "late" is dropped and one message
    // joins the one already queued.
    scripted.Answer("chat.php",
                    R"({"code":0,"msg":[{"acc":"bob","name":"Bob","msg":"hi"},{"name":"x"},)"
                    R"({"acc":"late","msg":"skipped"}]})");
    EXPECT_TRUE(GetChatMsg());
    ASSERT_EQ(queue->GetCount(), 2);
    EXPECT_EQ(queue->GetMsg()->text, "first");
    auto fetched = queue->GetMsg();
    EXPECT_EQ(fetched->sender, "bob");
    EXPECT_EQ(fetched->senderName, "Bob");
    EXPECT_EQ(fetched->text, "hi");
}

TEST_F(ReplyRulesTest, RankingRepliesReplaceOrKeepTheList) {
    // Resets the list to a single known record before each case. It frees the previous records
    // first, since the deque holds plain pointers.
    auto keep = [this] {
        for (SaveData* record : rank) delete record;
        rank.clear();
        SaveData* old = new SaveData;
        std::memset(old, 0, sizeof(SaveData));
        SetSaveDataText(old->login, "old");
        rank.push_back(old);
    };
    // An accepted reply replaces the list, even with nothing when "rank" is empty or missing. A
    // refused or unreadable one keeps "old", yet the result is still true because the server did
    // answer. In the last case the entry without a login ends the reading, so "b" is left out.
    struct Case {
        const char* reply;
        bool result;
        std::vector<std::string> logins;
    } cases[] = {
        {R"({"code":0,"rank":[]})", true, {}},
        {R"({"code":0})", true, {}},
        {R"({"code":1,"rank":[{"login":"x","score":"1","avator":"1"}]})", true, {"old"}},
        {"<html>oops</html>", true, {"old"}},
        {R"({"code":0,"rank":[{"login":"a"},{"score":"5"},{"login":"b"}]})", true, {"a"}},
    };
    for (const Case& c : cases) {
        keep();
        scripted.Answer("rank.php", c.reply);
        EXPECT_EQ(GetRank(rank), c.result) << c.reply;
        std::vector<std::string> logins;
        for (SaveData* record : rank) logins.push_back(record->login);
        EXPECT_EQ(logins, c.logins) << c.reply;
    }

    scripted.Answer("rank.php",
                    R"({"code":0,"rank":[{"login":"user2345","score":"120","avator":"0"},)"
                    R"({"login":"bob","score":"x","avator":"1"}]})");
    ASSERT_TRUE(GetRank(rank));
    ASSERT_EQ(rank.size(), 2u);
    SaveData expected;
    // Zeroed as a whole before any field is set, because memcmp also compares padding and the
    // bytes behind the login's terminator.
    std::memset(&expected, 0, sizeof(expected));
    SetSaveDataText(expected.login, "user2345");
    expected.highScore = 120;
    expected.avatar = 0;
    EXPECT_EQ(std::memcmp(rank[0], &expected, sizeof(SaveData)), 0) << "all other fields zero";
    // A score that is not a number reads as 0 and the entry stays in the list.
    EXPECT_EQ(int{rank[1]->highScore}, 0);
    EXPECT_EQ(int{rank[1]->avatar}, 1);

    // Nothing is expected to listen on port 1, so the connection itself fails. That is the case
    // that returns false, and the two records stay.
    SetServerBaseURL("http://127.0.0.1:1");
    EXPECT_FALSE(GetRank(rank));
    EXPECT_EQ(rank.size(), 2u);
}

}  // namespace
