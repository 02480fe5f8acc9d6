/*
 * Drives a real server over HTTP and checks accounts, sessions, saved values, ranking, chat,
 * friends and recovery after a kill. The fixture starts a new server on an empty database for each
 * of its tests, and SignedIn registers a player and returns a client that holds the session
 * cookie. The ranking test builds its own server because it changes the limits before the start. A
 * reply code of 0 means success and anything else a refusal; after refusals the tests often read
 * the state back, to see that nothing was stored.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "server/StoreLocation.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"
#include "tests/server/TestDatabase.h"

namespace {

class WebServiceTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test talks to a server that
    // did not come up.
    void SetUp() override { ASSERT_TRUE(server.Start()); }

    ServiceClient SignedIn(const std::string& login) {
        ServiceClient client(server.port());
        // EXPECT and not ASSERT, since ASSERT returns without a value and so works only in
        // functions returning void.
        EXPECT_EQ(client.Register(login), 0);
        EXPECT_FALSE(client.cookie.empty());
        return client;
    }

    ServerProcess server;
};

// The two markers in angle brackets keep a refused request and a value never set apart from stored
// text, an empty one included.
std::string StoredValue(ServiceClient& client) {
    Json::Value reply;
    if (client.Get("value_get.php", &reply) != 0) return "<refused>";
    const Json::Value& value = reply["user_value"]["value"];
    return value.isNull() ? "<null>" : value.asString();
}

TEST_F(WebServiceTest, StartsWellUnderASecondAndAnswersPing) {
    // The time runs from before the fork to the arrival of the "listening on" line, so it includes
    // loading the program and opening the database.
    EXPECT_LT(server.startMilliseconds(), 1000.0);
    httplib::Client client("127.0.0.1", server.port());
    auto reply = client.Get("/webgame/ping");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Compared as exact text, so field order and spacing count. Without an "--instance" argument
    // the instance is the address and port.
    EXPECT_EQ(reply->body, "{\"database\":true,\"instance\":\"127.0.0.1:" +
                               std::to_string(server.port()) + "\"}");
}

TEST_F(WebServiceTest, AccountStoresOneValueThatASecondSignInSees) {
    ServiceClient alice = SignedIn("alice");
    EXPECT_EQ(StoredValue(alice), "<null>");
    EXPECT_EQ(alice.Post("value_set.php", {{"value", "1_3_4_40_120_85_1_2_0_5000"}}), 0);
    EXPECT_EQ(alice.Post("avator_set.php", {{"avator", "0"}}), 0);

    ServiceClient again(server.port());
    EXPECT_EQ(again.Login("alice"), 0);
    // Each sign-in gets a session token of its own, while the value belongs to the account and is
    // seen through both.
    EXPECT_NE(again.cookie, alice.cookie);
    EXPECT_EQ(StoredValue(again), "1_3_4_40_120_85_1_2_0_5000");

    ServiceClient stranger(server.port());
    EXPECT_NE(stranger.Login("nobody"), 0);
    // Checked before the other calls: a failed sign-in must not hand out a cookie.
    EXPECT_TRUE(stranger.cookie.empty());
    EXPECT_NE(stranger.Register("alice"), 0) << "a login is registered once";
    // The form is signed with the right key, so only the wrong password can be the reason for the
    // refusal.
    EXPECT_NE(stranger.Post("login.php", {{"login", "alice"}, {"password", "000000"}}), 0);
}

TEST_F(WebServiceTest, SessionCookieIsHttpOnlyAndLogoutEndsIt) {
    httplib::Client raw("127.0.0.1", server.port());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    Json::Value reply;
    ASSERT_EQ(alice.Post("login.php", {{"login", "alice"}, {"password", TestAccountPassword()}}),
              0);
    // Logout removes the cookie from the client as well. Putting the old one back shows that the
    // server has ended the session, not just that the client forgot it.
    std::string kept = alice.cookie;
    EXPECT_EQ(alice.Get("logout.php"), 0);
    alice.cookie = kept;
    EXPECT_NE(alice.Get("value_get.php"), 0) << "the session ended with logout";

    // The cookie's attributes, as a browser-like client sees them.
    std::string body =
        SignedBody({{"login", "alice"}, {"password", TestAccountPassword()}}, TestSignKey());
    // Sent with the plain client because the attributes are needed here, and those are in the
    // reply's header, not in the Cookie value that ServiceClient keeps.
    auto result = raw.Post("/webgame/login.php", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    std::string setCookie = result->get_header_value("Set-Cookie");
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos) << setCookie;
    EXPECT_EQ(setCookie.find("alice"), std::string::npos) << "the cookie must not name the login";
}

// Each request is refused and leaves the account exactly as it was.
TEST_F(WebServiceTest, RefusesForgedUnsignedOrOversizedRequestsAndStoresNothing) {
    ServiceClient alice = SignedIn("alice");
    const std::string goodCookie = alice.cookie;
    const std::string value = "0_5";
    // A valid signature for exactly this value and key. The cases that use it therefore fail for
    // the one thing each changes: the encoding, an added field or the cookie.
    std::string sign = SignOf({{"value", value}}, TestSignKey());
    std::string encoded = "value=MF81";  // Base64 of 0_5
    struct Case {
        const char* what;
        std::string body;
        std::string cookie;
    } cases[] = {
        {"sign made with another key", SignedBody({{"value", value}}, "WrongKeyWrongKey123"),
         goodCookie},
        {"no sign", encoded, goodCookie},
        {"empty sign", encoded + "&sign=", goodCookie},
        {"sign of another value", encoded + "&sign=" + SignOf({{"value", "0_6"}}, TestSignKey()),
         goodCookie},
        {"plain value instead of Base64", "value=0_5&sign=" + sign, goodCookie},
        {"extra field", encoded + "&login=YWJj&sign=" + sign, goodCookie},
        {"no cookie", encoded + "&sign=" + sign, ""},
        {"made-up session token", encoded + "&sign=" + sign,
         "tesvo_session=" + std::string(64, 'a')},
        {"token of the wrong shape", encoded + "&sign=" + sign, "tesvo_session=1"},
        {"value of 2000 bytes", SignedBody({{"value", std::string(2000, '7')}}, TestSignKey()),
         goodCookie},
        {"body over the size limit", SignedBody({{"value", std::string(9000, '7')}}, TestSignKey()),
         goodCookie},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since the cases differ in cookie and a reply may have changed
        // it.
        alice.cookie = c.cookie;
        EXPECT_NE(alice.PostRaw("value_set.php", c.body), 0) << c.what;
    }
    alice.cookie = goodCookie;
    // Read with the good cookie: "<null>" shows that none of the bodies was stored and also that
    // the refusals did not end the session, which would give "<refused>".
    EXPECT_EQ(StoredValue(alice), "<null>");
}

// Logins are any short UTF-8 text, bound as parameters: SQL-looking ones are just names.
TEST_F(WebServiceTest, LoginsAreAnyShortTextAndBadOnesStoreNothing) {
    ServiceClient alice = SignedIn("alice");
    // Each login is registered by one client and signed in by another, so it must be found again
    // under the same text. If the first were spliced into the SQL and dropped the table, the
    // registrations after it would fail.
    for (const char* login :
         {"x'); DROP TABLE accounts;--", "alice' OR '1'='1", "two words", "用户", "a\"b\\c%_"}) {
        ServiceClient player(server.port());
        EXPECT_EQ(player.Register(login), 0) << login;
        ServiceClient again(server.port());
        EXPECT_EQ(again.Login(login), 0) << login;
    }
    ServiceClient other(server.port());
    // One case for each rule: empty, 34 bytes long, a control character, a lead byte without its
    // continuation byte, and an encoded surrogate, which UTF-8 forbids.
    const char* badLogins[] = {"", "this-login-is-longer-than-31-bytes", "tab\there",
                               "bad \xc3\x28 utf8", "\xed\xa0\x80 surrogate"};
    for (const char* login : badLogins) {
        EXPECT_NE(other.Register(login), 0) << login;
        // The refusal must also hold on sign-in, where a bad login has no account to find.
        EXPECT_NE(other.Login(login), 0) << login;
    }
    EXPECT_NE(
        other.Post("register.php", {{"login", "bob"}, {"password", "123456"}, {"name", "bob"}}), 0)
        << "only the game's account password is accepted";
    EXPECT_NE(
        other.Post("register.php",
                   {{"login", "bob"}, {"password", TestAccountPassword()}, {"name", "\xff\xfe"}}),
        0)
        << "a name that is not UTF-8";
    // Neither of the two refused registrations may have left an account behind.
    EXPECT_NE(other.Login("bob"), 0);
    EXPECT_TRUE(other.cookie.empty());

    int64_t accounts = 0;
    ASSERT_TRUE(
        QueryTestDatabase(server.databasePath(), "SELECT count(*) FROM accounts", accounts));
    // alice and the five logins of the first loop; any refused registration that still wrote a row
    // would raise the count.
    EXPECT_EQ(accounts, 6);
    EXPECT_EQ(StoredValue(alice), "<null>");
}

// A new login must not pass for another: look-alike letters, invisible or direction
// characters and a decomposed spelling are refused, and the display name is the login.
TEST_F(WebServiceTest, LookAlikeLoginsAreRefused) {
    // Only the accounts matter here, so the returned client is dropped. The look-alikes below
    // imitate these two logins.
    SignedIn("alice");
    SignedIn("jos\xc3\xa9");  // "josé", é precomposed
    // kTaken is expected where a spelling passes for a login already registered, kRefused where
    // the text holds characters or a composition that a login may not have.
    const int kTaken = 5, kRefused = 4;
    // Some literals below are split in two because a hex escape takes in every hex digit after it:
    // "\x8b" followed directly by "ce" would be read as one escape.
    struct Case {
        const char* what;
        const char* login;
        int code;
    } cases[] = {
        {"Cyrillic a", "\xd0\xb0lice", kTaken},
        {"Cyrillic a and e", "\xd0\xb0lic\xd0\xb5", kTaken},
        {"fullwidth a", "\xef\xbd\x81lice", kTaken},
        {"capital I for l", "aIice", kTaken},
        {"zero-width space",
         "ali\xe2\x80\x8b"
         "ce",
         kRefused},
        {"zero-width joiner", "alice\xe2\x80\x8d", kRefused},
        {"right-to-left override",
         "\xe2\x80\xae"
         "ecila",
         kRefused},
        {"soft hyphen",
         "ali\xc2\xad"
         "ce",
         kRefused},
        {"no-break space", "a\xc2\xa0lice", kRefused},
        {"Hangul filler", "alice\xe3\x85\xa4", kRefused},
        {"decomposed e acute", "jose\xcc\x81", kRefused},
        {"the same login", "alice", kTaken},
        {"another player", "bob", 0},
        {"Chinese", "\xe7\x94\xa8\xe6\x88\xb7", 0},
    };
    // The cases run in order on one database, so accounts made by the accepted ones stay for those
    // after them.
    for (const Case& c : cases) {
        ServiceClient player(server.port());
        EXPECT_EQ(player.Register(c.login), c.code) << c.what;
    }
    ServiceClient impostor(server.port());
    // "mallory" is free and the password is right, so the foreign display name is what gets this
    // refused.
    EXPECT_EQ(impostor.Post(
                  "register.php",
                  {{"login", "mallory"}, {"password", TestAccountPassword()}, {"name", "alice"}}),
              kRefused)
        << "the display name is the login";
    ServiceClient alice(server.port());
    // The attempts above must not have locked out or changed the real account.
    EXPECT_EQ(alice.Login("alice"), 0) << "signing in is as before";
}

TEST(WebServiceRankTest, RankingIsBestFirstKeepsEachBestAndStopsAtFifty) {
    // Not the fixture's server, which SetUp starts at once: the changed limits have to be written
    // before the launch.
    ServerProcess server;
    // More players than one address may register in a minute.
    server.UseLimits(R"({"registrations_per_address_per_minute": 100})");
    ASSERT_TRUE(server.Start());
    // Stands in for the fixture's helper of the same name, which a plain TEST cannot reach. With
    // the reader it registers 53 players from one address, within the limit of 100.
    auto SignedIn = [&server](const std::string& login) {
        ServiceClient client(server.port());
        EXPECT_EQ(client.Register(login), 0);
        return client;
    };
    ServiceClient reader = SignedIn("reader");
    // The scores run from 0 to 510 in steps of 10. p3 first posts 30, then 900, then 5, and must
    // stay at 900.
    for (int i = 0; i < 52; ++i) {
        ServiceClient player = SignedIn("p" + std::to_string(i));
        ASSERT_EQ(player.Post("rank_set.php", {{"score", std::to_string(i * 10)}}), 0);
        if (i == 3) {
            ASSERT_EQ(player.Post("rank_set.php", {{"score", "900"}}), 0);
            ASSERT_EQ(player.Post("rank_set.php", {{"score", "5"}}), 0) << "a worse score";
        }
    }
    // Trailing letters must be refused and not cut off to give 12. The reader thus has no score
    // and does not enter the ranking.
    EXPECT_NE(reader.Post("rank_set.php", {{"score", "12abc"}}), 0);
    Json::Value reply;
    ASSERT_EQ(reader.Get("rank.php", &reply), 0);
    const Json::Value& rank = reply["rank"];
    // 52 players have a score, so the two lowest, p0 with 0 and p1 with 10, drop out.
    ASSERT_EQ(rank.size(), 50u);
    EXPECT_EQ(rank[0]["login"].asString(), "p3");
    EXPECT_EQ(rank[0]["score"].asString(), "900");
    // A string is expected even though no player here has set an avator.
    EXPECT_TRUE(rank[0]["avator"].isString());
    EXPECT_EQ(rank[1]["login"].asString(), "p51");
    // Compared as numbers, because the scores arrive as text and "90" would sort above "510" as
    // text.
    for (Json::ArrayIndex i = 1; i < rank.size(); ++i) {
        EXPECT_GE(std::stoi(rank[i - 1]["score"].asString()),
                  std::stoi(rank[i]["score"].asString()));
    }
}

TEST_F(WebServiceTest, ChatMessagesAreDeliveredOnceInOrder) {
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    ServiceClient carol = SignedIn("carol");
    // Must succeed before the rest makes sense, as messages between players without a tie are
    // refused.
    ASSERT_TRUE(MakeFriends(alice, "alice", bob, "bob"));
    EXPECT_EQ(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "你好"}}), 0);
    EXPECT_EQ(
        alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "two\r\nlines\tand a tab"}}), 0)
        << "the message box holds several lines";
    EXPECT_EQ(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", ""}}), 0)
        << "the reply box can send an empty message";
    EXPECT_NE(alice.Post("chat_post.php", {{"frdlogin", "nobody"}, {"msg", "lost"}}), 0);
    EXPECT_NE(carol.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "spam"}}), 0)
        << "only friends write to each other";
    // Control characters and broken UTF-8 get code 4, although the line break and tab sent above
    // are accepted.
    for (const char* bad : {"\x01\x02", "bell\x07", "esc\x1b[0m", "\xc3\x28"}) {
        EXPECT_EQ(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", bad}}), 4) << bad;
    }

    Json::Value reply;
    ASSERT_EQ(bob.Get("chat.php", &reply), 0);
    // Exactly the three accepted messages, in the order sent. The lost, spam and malformed ones
    // must not show up here.
    ASSERT_EQ(reply["msg"].size(), 3u);
    EXPECT_EQ(reply["msg"][2]["msg"].asString(), "");
    EXPECT_EQ(reply["msg"][0]["acc"].asString(), "alice");
    EXPECT_EQ(reply["msg"][0]["name"].asString(), "alice");
    EXPECT_EQ(reply["msg"][0]["msg"].asString(), "你好");
    EXPECT_EQ(reply["msg"][1]["msg"].asString(), "two\r\nlines\tand a tab");
    // Fetching uses the messages up, so the same request now returns an empty list and not an
    // error.
    ASSERT_EQ(bob.Get("chat.php", &reply), 0);
    EXPECT_EQ(reply["msg"].size(), 0u) << "messages go out once";
    ASSERT_EQ(alice.Get("chat.php", &reply), 0);
    EXPECT_EQ(reply["msg"].size(), 0u) << "a sender does not get its own messages";
}

// The friend panel lists waiting requests with the friends and offers a message on each, so
// a request waiting in either direction opens chat both ways; answering it refused closes it.
TEST_F(WebServiceTest, ChatReachesBothSidesOfAWaitingFriendRequest) {
    ServiceClient bob = SignedIn("bob");
    ServiceClient carol = SignedIn("carol");
    ServiceClient dave = SignedIn("dave");
    // The request is left unanswered on purpose; the messages that follow rely on it still
    // waiting.
    ASSERT_EQ(carol.Post("friends_add.php", {{"frdlogin", "bob"}}), 0);
    EXPECT_EQ(carol.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "from the asker"}}), 0);
    EXPECT_EQ(bob.Post("chat_post.php", {{"frdlogin", "carol"}, {"msg", "to the asker"}}), 0);
    // dave has no request with bob in either direction, so he gets code 3, and his text is missing
    // from the single message bob fetches.
    EXPECT_EQ(dave.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "stranger"}}), 3);
    Json::Value reply;
    ASSERT_EQ(bob.Get("chat.php", &reply), 0);
    ASSERT_EQ(reply["msg"].size(), 1u);
    EXPECT_EQ(reply["msg"][0]["msg"].asString(), "from the asker");
    ASSERT_EQ(carol.Get("chat.php", &reply), 0);
    ASSERT_EQ(reply["msg"].size(), 1u);
    EXPECT_EQ(reply["msg"][0]["msg"].asString(), "to the asker");
    // Action "0" refuses the request. After that carol gets the same code 3 as a stranger.
    ASSERT_EQ(bob.Post("friends_action.php", {{"frdlogin", "carol"}, {"action", "0"}}), 0);
    EXPECT_EQ(carol.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "refused"}}), 3);
}

TEST_F(WebServiceTest, ChatRepliesStayWithinTheClientsBufferAndKeepTheRest) {
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    ASSERT_TRUE(MakeFriends(alice, "alice", bob, "bob"));
    // Six messages of 700 bytes, each of another letter, make 4200 bytes of text alone, more than
    // the 4095 bytes one reply may hold.
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(
            alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", std::string(700, 'a' + i)}}),
            0);
    }
    size_t received = 0;
    int fetches = 0;
    // Starts at 1 only to enter the loop and ends with the first empty reply; the cap of 10 stops
    // it if the messages never run out.
    for (size_t got = 1; got > 0 && fetches < 10; ++fetches) {
        httplib::Client raw("127.0.0.1", server.port());
        auto result = raw.Get("/webgame/chat.php", {{"Cookie", bob.cookie}});
        ASSERT_TRUE(result);
        // The limit applies to the whole body, JSON syntax included, so it is measured before
        // parsing.
        EXPECT_LE(result->body.size(), 4095u);
        Json::CharReaderBuilder builder;
        std::istringstream input(result->body);
        Json::Value reply;
        ASSERT_TRUE(Json::parseFromStream(builder, input, &reply, nullptr));
        got = reply["msg"].size();
        received += got;
    }
    // The last, empty reply is counted too: if everything came in one reply there would be 2
    // fetches, so more than 2 means the messages were split.
    EXPECT_GT(fetches, 2) << "six long messages do not fit one reply";
    EXPECT_EQ(received, 6u);
}

TEST_F(WebServiceTest, FriendRequestsAcceptRefuseAndCheerUp) {
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    ServiceClient carol = SignedIn("carol");
    EXPECT_NE(alice.Post("friends_add.php", {{"frdlogin", "nobody"}}), 0);
    EXPECT_NE(alice.Post("friends_add.php", {{"frdlogin", "alice"}}), 0);
    EXPECT_EQ(alice.Post("friends_add.php", {{"frdlogin", "bob"}}), 0);
    EXPECT_EQ(alice.Post("friends_add.php", {{"frdlogin", "bob"}}), 0)
        << "asking again while the request waits is no failure";
    EXPECT_EQ(carol.Post("friends_add.php", {{"frdlogin", "bob"}}), 0);

    Json::Value reply;
    ASSERT_EQ(bob.Get("friends_confirm.php", &reply), 0);
    // alice asked twice but is listed once, so a repeated request adds no second entry.
    ASSERT_EQ(reply["wait_confirm"].size(), 2u);
    // carol asked after alice. alice's repeat came before carol's request, so it cannot disturb
    // this order.
    EXPECT_EQ(reply["wait_confirm"][0]["acc_login"].asString(), "carol") << "newest first";
    EXPECT_EQ(reply["wait_confirm"][1]["acc_login"].asString(), "alice");

    EXPECT_NE(bob.Post("friends_action.php", {{"frdlogin", "nobody"}, {"action", "1"}}), 0);
    // "2" is neither accept nor refuse, and it must leave the request waiting, because the next
    // line accepts it.
    EXPECT_NE(bob.Post("friends_action.php", {{"frdlogin", "alice"}, {"action", "2"}}), 0);
    EXPECT_EQ(bob.Post("friends_action.php", {{"frdlogin", "alice"}, {"action", "1"}}), 0);
    EXPECT_EQ(bob.Post("friends_action.php", {{"frdlogin", "carol"}, {"action", "0"}}), 0);
    EXPECT_NE(bob.Post("friends_action.php", {{"frdlogin", "carol"}, {"action", "1"}}), 0)
        << "a refused request is gone";
    EXPECT_EQ(alice.Post("friends_add.php", {{"frdlogin", "bob"}}), 0)
        << "asking a friend is no failure";
    ASSERT_EQ(bob.Get("friends_confirm.php", &reply), 0);
    // Both requests have been answered, and asking someone who is already a friend must not open a
    // new one.
    EXPECT_EQ(reply["wait_confirm"].size(), 0u);

    EXPECT_EQ(
        alice.Post("friends_cheerup.php", {{"frdlogin", "bob"}, {"time", "114-9-27 00:00:00"}}), 0);
    EXPECT_NE(
        alice.Post("friends_cheerup.php", {{"frdlogin", "carol"}, {"time", "114-9-27 00:00:00"}}),
        0)
        << "only a friend can be asked to cheer";
    // A time in another form is refused, and the one stored before stays, as the friend list below
    // shows.
    EXPECT_NE(alice.Post("friends_cheerup.php", {{"frdlogin", "bob"}, {"time", "yesterday"}}), 0);

    ASSERT_EQ(alice.Get("friends.php", &reply), 0);
    ASSERT_EQ(reply["friends"].size(), 1u);
    const Json::Value& friendOfAlice = reply["friends"][0];
    EXPECT_EQ(friendOfAlice["frd_login"].asString(), "bob");
    EXPECT_EQ(friendOfAlice["frd_name"].asString(), "bob");
    // bob has not set an avator, so this is the value a new account starts with.
    EXPECT_EQ(friendOfAlice["frd_avator"].asString(), "1");
    EXPECT_EQ(friendOfAlice["user_time"].asString(), "114-9-27 00:00:00");
    ASSERT_EQ(bob.Get("friends.php", &reply), 0);
    ASSERT_EQ(reply["friends"].size(), 1u) << "accepting makes both players friends";
    EXPECT_EQ(reply["friends"][0]["frd_login"].asString(), "alice");
    // alice has set a time for bob but not the reverse; the field must be a string all the same.
    EXPECT_TRUE(reply["friends"][0]["user_time"].isString());
    // A refused request leaves no friendship on the asker's side either.
    ASSERT_EQ(carol.Get("friends.php", &reply), 0);
    EXPECT_EQ(reply["friends"].size(), 0u);
}

TEST_F(WebServiceTest, ScriptsOtherThanSignInNeedASession) {
    ServiceClient anonymous(server.port());
    for (const char* script : {"logout.php", "value_get.php", "rank.php", "friends.php",
                               "friends_confirm.php", "chat.php"}) {
        EXPECT_NE(anonymous.Get(script), 0) << script;
    }
    // Post signs these forms correctly, but a signature alone does not replace a session.
    EXPECT_NE(anonymous.Post("rank_set.php", {{"score", "10"}}), 0);
    EXPECT_NE(anonymous.Post("friends_add.php", {{"frdlogin", "x"}}), 0);
}

TEST_F(WebServiceTest, SurvivesBeingKilledMidWrite) {
    ServiceClient alice = SignedIn("alice");
    // Atomic because this thread sets it while the writer reads it.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // The writer has its own client with a copy of the cookie, so the two threads do not share
        // one that each request changes.
        ServiceClient client(server.port());
        client.cookie = alice.cookie;
        // The replies are ignored, since requests fail as soon as the server has been killed.
        for (int i = 0; !stop; ++i) client.Post("value_set.php", {{"value", std::to_string(i)}});
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The kill comes before `stop` is set, so the writer is still posting when the server dies.
    server.KillHard();
    stop = true;
    // Must be reached on every path: destroying a thread that has not been joined ends the
    // program. That is why no ASSERT stands between its start and this line.
    writer.join();

    // Restarts on the same database. The system may choose another port, so a new client is made
    // below.
    ASSERT_TRUE(server.Start());
    if (!IsPostgresLocation(server.databasePath())) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(server.databasePath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        // SQLite answers the check with a single row "ok" when it finds no damage; otherwise the
        // rows describe the errors.
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        // The statement has to go first, because sqlite3_close refuses to close a connection that
        // still has one.
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
    ServiceClient again(server.port());
    EXPECT_EQ(again.Login("alice"), 0);
    // How far the writer got is not fixed, so the test only asks that some value it wrote has
    // survived.
    EXPECT_NE(StoredValue(again), "<null>");
}

}  // namespace
