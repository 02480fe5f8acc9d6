// What one address, login or account may do, each limit against a real tesvo-server whose
// settings set it low.

#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <sstream>

#include "server/StoreLocation.h"
#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"
#include "tests/server/TestDatabase.h"

namespace {

const int kTooMany = 429;

// Each test has a server of its own, so counts never carry over from one test to another. The
// limits and proxies are JSON texts that must be handed over before the server starts, which is
// why tests call Start themselves and not SetUp.
class LimitsTest : public ::testing::Test {
protected:
    void Start(const std::string& limits, const std::string& proxies = "[]") {
        server.UseLimits(limits, proxies);
        ASSERT_TRUE(server.Start());
    }
    ServiceClient Client() { return ServiceClient(server.port()); }
    // Registering also opens a session, so the client returned can call the scripts that need one.
    ServiceClient SignedIn(const std::string& login) {
        ServiceClient client = Client();
        EXPECT_EQ(client.Register(login), 0) << login;
        return client;
    }

    ServerProcess server;
};

TEST_F(LimitsTest, RegistrationsAndSignInsPerAddress) {
    Start(R"({"registrations_per_address_per_minute": 3, "sign_ins_per_address_per_minute": 4})");
    for (const char* login : {"a1", "a2", "a3"}) SignedIn(login);
    ServiceClient late = Client();
    EXPECT_NE(late.Register("a4"), 0);
    EXPECT_EQ(late.lastStatus, kTooMany);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(late.Login("a1"), 0) << i;
    EXPECT_NE(late.Login("a2"), 0);
    EXPECT_EQ(late.lastStatus, kTooMany);
    // One line per address and minute: the first refusal's.
    std::string log = server.errorOutput();
    const std::string refused = R"("event":"refused","client":"127.0.0.1")";
    size_t line = log.find(refused + R"(,"limit":"registrations_per_address"})");
    EXPECT_NE(line, std::string::npos) << log;
    EXPECT_EQ(log.find(refused, line + 1), std::string::npos) << log;
}

// Wrong passwords are counted per login, whichever addresses they come from, and failures
// per address; past either a wrong password waits, but the right one always signs in, and
// unknown logins never lock the name they guess.
TEST_F(LimitsTest, TheRightPasswordSignsInAfterTwentyWrongOnes) {
    Start(
        R"({"sign_in_failures_per_login_per_minute": 3, "sign_in_failures_per_address_per_minute": 5,
            "registrations_per_address_per_minute": 2})",
        R"(["127.0.0.1"])");
    SignedIn("alice");
    ServiceClient guesser = Client();
    for (int i = 0; i < 20; ++i) {
        guesser.realIp = i % 2 == 0 ? "10.0.0.1" : "10.0.1." + std::to_string(i);
        EXPECT_NE(guesser.Post("login.php", {{"login", "alice"}, {"password", "000000"}}), 0);
        EXPECT_EQ(guesser.lastStatus == kTooMany, i >= 3) << i;
    }
    guesser.realIp = "10.0.0.1";  // past its own failures too
    EXPECT_EQ(guesser.Login("alice"), 0) << "the guesser's address, the right password";
    ServiceClient owner = Client();
    owner.realIp = "10.0.0.99";
    EXPECT_EQ(owner.Login("alice"), 0);

    // Twenty sign-ins to a login nobody has yet, from many addresses: the name stays free.
    ServiceClient squatter = Client();
    for (int i = 0; i < 20; ++i) {
        squatter.realIp = "10.0.2." + std::to_string(i);
        EXPECT_EQ(squatter.Login("newcomer"), 3) << i;
    }
    ServiceClient newcomer = Client();
    newcomer.realIp = "10.0.3.1";
    EXPECT_EQ(newcomer.Register("newcomer"), 0);
    EXPECT_EQ(newcomer.Login("newcomer"), 0);
    // An address past its failures waits for its next failure, on any login.
    squatter.realIp = "10.0.4.1";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(squatter.Login("nobody" + std::to_string(i)), 3) << i;
    EXPECT_NE(squatter.Login("nobody"), 3);
    EXPECT_EQ(squatter.lastStatus, kTooMany);
    EXPECT_EQ(squatter.Login("newcomer"), 0);
}

TEST_F(LimitsTest, OnlyBehindATrustedProxyIsTheAddressTaken) {
    Start(R"({"registrations_per_address_per_minute": 2})", R"(["127.0.0.1"])");
    SignedIn("alice");  // the proxy's own address uses its two
    SignedIn("bob");
    // 127.0.0.1 is the proxy: each address behind it has its own registrations.
    ServiceClient behind = Client();
    behind.realIp = "10.0.0.7";
    EXPECT_EQ(behind.Register("c1"), 0);
    EXPECT_EQ(behind.Register("c2"), 0);
    EXPECT_NE(behind.Register("c3"), 0);
    EXPECT_EQ(behind.lastStatus, kTooMany);
    behind.realIp = "not an address";  // taken as the proxy's own, which has used its two
    EXPECT_NE(behind.Register("c4"), 0);
    EXPECT_EQ(behind.lastStatus, kTooMany);
    behind.realIp = "::ffff:10.0.0.8";
    EXPECT_EQ(behind.Register("c5"), 0);
}

// Through a trusted proxy that says the player came over TLS the session cookie is Secure,
// and the health check tells a player only up or down; the operator sees the instance.
TEST_F(LimitsTest, BehindAProxyTheCookieIsSecureAndPingSaysOnlyUpOrDown) {
    Start("{}", R"(["127.0.0.1"])");
    auto signIn = [this](const char* login, const httplib::Headers& headers) {
        httplib::Client client("127.0.0.1", server.port());
        std::string body =
            SignedBody({{"login", login}, {"password", TestAccountPassword()}, {"name", login}},
                       TestSignKey());
        auto reply = client.Post("/webgame/register.php", headers, body,
                                 "application/x-www-form-urlencoded");
        return reply ? reply->get_header_value("Set-Cookie") : std::string("<no reply>");
    };
    EXPECT_NE(
        signIn("a1", {{"X-Real-IP", "10.0.0.1"}, {"X-Forwarded-Proto", "https"}}).find("; Secure"),
        std::string::npos);
    EXPECT_EQ(signIn("a2", {{"X-Real-IP", "10.0.0.2"}}).find("Secure"), std::string::npos);

    httplib::Client client("127.0.0.1", server.port());
    auto player = client.Get("/webgame/ping", {{"X-Real-IP", "10.0.0.3"}});
    ASSERT_TRUE(player);
    EXPECT_EQ(player->body, R"({"database":true})");
    auto operatorPing = client.Get("/webgame/ping");
    ASSERT_TRUE(operatorPing);
    EXPECT_NE(operatorPing->body.find("\"instance\""), std::string::npos);
}

// The chat's delivery cookie is marked as the session's is.
TEST_F(LimitsTest, TheSettingMarksEveryCookieSecure) {
    Start(R"({"secure_cookies": true})");
    httplib::Client client("127.0.0.1", server.port());
    std::string body =
        SignedBody({{"login", "alice"}, {"password", TestAccountPassword()}, {"name", "alice"}},
                   TestSignKey());
    auto reply = client.Post("/webgame/register.php", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    const std::string session = reply->get_header_value("Set-Cookie");
    EXPECT_NE(session.find("; Secure"), std::string::npos) << session;
    auto chat = client.Get("/webgame/chat.php", {{"Cookie", session.substr(0, session.find(';'))}});
    ASSERT_TRUE(chat);
    const std::string delivery = chat->get_header_value("Set-Cookie");
    EXPECT_EQ(delivery.rfind("tesvo_chat=", 0), 0u) << delivery;
    EXPECT_NE(delivery.find("; Secure"), std::string::npos) << delivery;
}

// Only a score that rose drops the cached ranking: a flood of scores that change nothing
// keeps serving it from the cache.
TEST_F(LimitsTest, AScoreThatChangesNothingKeepsTheCachedRanking) {
    Start("{}");
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    auto top = [&alice] {
        Json::Value reply;
        return alice.Get("rank.php", &reply) == 0 && reply["rank"].size() > 0
                   ? reply["rank"][0]["score"].asString()
                   : std::string("<none>");
    };
    ASSERT_EQ(alice.Post("rank_set.php", {{"score", "100"}}), 0);
    ASSERT_EQ(bob.Post("rank_set.php", {{"score", "50"}}), 0);
    EXPECT_EQ(top(), "100");
    // Changed behind the service's back: only a new ranking would show it.
    ASSERT_TRUE(ChangeTestDatabase(server.databasePath(),
                                   "UPDATE accounts SET score = 700 WHERE login = 'bob'"));
    EXPECT_EQ(alice.Post("rank_set.php", {{"score", "0"}}), 0);
    EXPECT_EQ(alice.Post("rank_set.php", {{"score", "100"}}), 0);
    EXPECT_EQ(top(), "100") << "served from the cache";
    EXPECT_EQ(alice.Post("rank_set.php", {{"score", "101"}}), 0);
    EXPECT_EQ(top(), "700");
}

TEST_F(LimitsTest, AnUntrustedPeerCannotChooseItsAddress) {
    Start(R"({"registrations_per_address_per_minute": 2})");
    for (int i = 0; i < 3; ++i) {
        ServiceClient client = Client();
        client.realIp = "10.0.0." + std::to_string(i + 1);
        EXPECT_EQ(client.Register("u" + std::to_string(i)) == 0, i < 2) << i;
    }
}

// What a proxy in front of several servers relies on: the name each reports, and the client
// address it passes on, trusted from the command line as from the settings.
TEST_F(LimitsTest, TheCommandLineNamesTheInstanceAndTrustsAProxy) {
    server.extraArguments = {"--instance", "east-1", "--trusted-proxy", "127.0.0.1"};
    Start(R"({"registrations_per_address_per_minute": 1})");
    httplib::Client client("127.0.0.1", server.port());
    auto ping = client.Get("/webgame/ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, R"({"database":true,"instance":"east-1"})");
    // With one registration allowed per address, all three succeed only if each address passed on,
    // the IPv6 one included, has its own count.
    for (const char* address : {"10.1.0.1", "10.1.0.2", "2001:db8::1"}) {
        ServiceClient phone = Client();
        phone.realIp = address;
        EXPECT_EQ(phone.Register(std::string("p") + address), 0) << address;
    }
}

// Sign-ins from elsewhere end the sessions least recently used (to the minute), so the phone
// that is playing keeps its own.
TEST_F(LimitsTest, AnAccountKeepsItsMostRecentlyUsedSessions) {
    Start(R"({"sessions_per_account": 3})");
    std::vector<ServiceClient> phones;
    phones.push_back(SignedIn("alice"));
    for (int i = 0; i < 2; ++i) {
        phones.push_back(Client());
        ASSERT_EQ(phones.back().Login("alice"), 0);
    }
    // A minute later the first phone is still playing.
    ASSERT_TRUE(ChangeTestDatabase(server.databasePath(), "UPDATE sessions SET used = used - 120"));
    ASSERT_EQ(phones[0].Get("value_get.php"), 0);
    for (int i = 0; i < 10; ++i) {
        ServiceClient elsewhere = Client();
        ASSERT_EQ(elsewhere.Login("alice"), 0) << i;
        ASSERT_EQ(phones[0].Get("value_get.php"), 0) << "the playing phone, after sign-in " << i;
    }
    EXPECT_NE(phones[1].Get("value_get.php"), 0) << "the least recently used ended";
    EXPECT_NE(phones[2].Get("value_get.php"), 0);
}

TEST_F(LimitsTest, ChatAndFriendRequestsPerAccount) {
    Start(
        R"({"chat_messages_per_account_per_minute": 3, "friend_requests_per_account_per_minute": 4,
            "pending_friend_requests_per_player": 2})");
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    for (const char* login : {"carol", "dave", "erin"}) SignedIn(login);
    ASSERT_TRUE(MakeFriends(alice, "alice", bob, "bob"));  // alice's first request
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "hi"}}), 0) << i;
    }
    EXPECT_NE(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "hi"}}), 0);
    EXPECT_EQ(alice.lastStatus, kTooMany);
    EXPECT_EQ(bob.Post("chat_post.php", {{"frdlogin", "alice"}, {"msg", "hi"}}), 0)
        << "each account has its own count";

    // The request to bob was accepted and no longer waits, so carol and dave fill the two places.
    // The one to erin would be alice's fourth, still within the rate, so its refusal comes from
    // the cap on waiting requests.
    EXPECT_EQ(alice.Post("friends_add.php", {{"frdlogin", "carol"}}), 0);
    EXPECT_EQ(alice.Post("friends_add.php", {{"frdlogin", "dave"}}), 0);
    EXPECT_NE(alice.Post("friends_add.php", {{"frdlogin", "erin"}}), 0) << "two wait already";
    EXPECT_EQ(alice.lastStatus, kTooMany);
    EXPECT_NE(alice.Post("friends_add.php", {{"frdlogin", "erin"}}), 0) << "past the rate";
    // bob has sent no request yet, so alice's refusals do not keep him from asking the same
    // player.
    EXPECT_EQ(bob.Post("friends_add.php", {{"frdlogin", "erin"}}), 0);
}

// Every script that stores what the player sends counts against one rate per account, from
// all its sessions together; card batches have a rate of their own, and reads have none.
TEST_F(LimitsTest, WritesArePacedPerAccountWhicheverSessionSendsThem) {
    Start(
        R"({"writes_per_account_per_minute": 1, "card_batches_per_account_per_minute": 2,
            "registrations_per_address_per_minute": 100})");
    SignedIn("bob");
    struct Case {
        const char* script;
        std::vector<FormField> form;
    } cases[] = {
        {"value_set.php", {{"value", "1"}}},
        {"avator_set.php", {{"avator", "2"}}},
        {"rank_set.php", {{"score", "5"}}},
        {"book_set.php", {{"book", "band1"}}},
        {"friends_add.php", {{"frdlogin", "bob"}}},
        {"friends_action.php", {{"frdlogin", "bob"}, {"action", "1"}}},
        {"friends_cheerup.php", {{"frdlogin", "bob"}, {"time", "2027-01-04 12:00:00"}}},
        {"chat_post.php", {{"frdlogin", "bob"}, {"msg", "hi"}}},
    };
    int writer = 0;
    for (const Case& c : cases) {
        const std::string login = "w" + std::to_string(writer++);
        ServiceClient phone = SignedIn(login);
        (void)phone.Post(c.script, c.form);  // counted whatever it answers
        ServiceClient tablet = Client();
        ASSERT_EQ(tablet.Login(login), 0);
        EXPECT_NE(tablet.Post(c.script, c.form), 0) << c.script;
        EXPECT_EQ(tablet.lastStatus, kTooMany) << c.script;
        EXPECT_EQ(phone.Get("value_get.php"), 0) << c.script << ": reads go on";
    }
    ServiceClient bob = Client();
    ASSERT_EQ(bob.Login("bob"), 0);
    EXPECT_EQ(bob.Post("value_set.php", {{"value", "7"}}), 0) << "each account has its own";
    EXPECT_NE(bob.Post("value_set.php", {{"value", "8"}}), 0);
    Json::Value reply;
    ASSERT_EQ(bob.Get("value_get.php", &reply), 0);
    EXPECT_EQ(reply["user_value"]["value"].asString(), "7") << "a refused write stores nothing";

    ServiceClient reader = SignedIn("reader");
    const std::string card = "band1 0 3.2602 5.5 1700086400 1700000000 1 0 0 2 0\n";
    for (int batch = 0; batch < 2; ++batch) {
        EXPECT_EQ(reader.Post("cards_set.php", {{"cards", card}}), 0) << batch;
    }
    EXPECT_NE(reader.Post("cards_set.php", {{"cards", card}}), 0);
    EXPECT_EQ(reader.lastStatus, kTooMany);
    EXPECT_EQ(reader.Post("cards_get.php", {{"cursor", "0"}}), 0) << "a fetch is a read";
    EXPECT_EQ(reader.Post("value_set.php", {{"value", "1"}}), 0) << "cards have their own rate";
}

// What waits for one player is bounded whoever sends it: the newest messages, none past
// their lifetime, and the newest friend requests, listed newest first; a refused requester
// waits before asking again, and an account's messages are capped per day.
TEST_F(LimitsTest, WaitingMessagesAndFriendRequestsAreBounded) {
    Start(
        R"({"waiting_messages_per_player": 3, "chat_messages_per_account_per_day": 5,
            "waiting_friend_requests_per_player": 2, "refused_friend_request_wait_hours": 1,
            "registrations_per_address_per_minute": 100})");
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    ASSERT_TRUE(MakeFriends(alice, "alice", bob, "bob"));
    auto fetch = [](ServiceClient& who) {
        Json::Value reply;
        std::vector<std::string> texts;
        if (who.Get("chat.php", &reply) == 0) {
            for (const Json::Value& m : reply["msg"]) texts.push_back(m["msg"].asString());
        }
        return texts;
    };
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(
            alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "m" + std::to_string(i)}}), 0)
            << "a full inbox tells the sender nothing";
    }
    EXPECT_NE(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "m6"}}), 0);
    EXPECT_EQ(alice.lastStatus, kTooMany) << "five a day";
    EXPECT_EQ(fetch(bob), (std::vector<std::string>{"m3", "m4", "m5"}));

    ASSERT_EQ(bob.Post("chat_post.php", {{"frdlogin", "alice"}, {"msg", "stale"}}), 0);
    ASSERT_TRUE(
        ChangeTestDatabase(server.databasePath(), "UPDATE messages SET sent = sent - 31 * 86400"));
    EXPECT_EQ(fetch(alice), std::vector<std::string>{}) << "thirty days and it is gone";

    ServiceClient dave = SignedIn("dave");
    std::vector<ServiceClient> askers;
    for (const char* login : {"c1", "c2", "c3"}) {
        askers.push_back(SignedIn(login));
        ASSERT_EQ(askers.back().Post("friends_add.php", {{"frdlogin", "dave"}}), 0) << login;
    }
    auto waiting = [&dave] {
        Json::Value reply;
        std::vector<std::string> logins;
        if (dave.Get("friends_confirm.php", &reply) == 0) {
            for (const Json::Value& w : reply["wait_confirm"])
                logins.push_back(w["acc_login"].asString());
        }
        return logins;
    };
    EXPECT_EQ(waiting(), (std::vector<std::string>{"c3", "c2"}));
    ASSERT_EQ(dave.Post("friends_action.php", {{"frdlogin", "c3"}, {"action", "0"}}), 0);
    EXPECT_EQ(askers[2].Post("friends_add.php", {{"frdlogin", "dave"}}), 0);
    EXPECT_EQ(waiting(), std::vector<std::string>{"c2"}) << "refused within the hour";
    ASSERT_TRUE(ChangeTestDatabase(server.databasePath(),
                                   "UPDATE friend_refusals SET refused_at = refused_at - 3601"));
    EXPECT_EQ(askers[2].Post("friends_add.php", {{"frdlogin", "dave"}}), 0);
    EXPECT_EQ(waiting(), (std::vector<std::string>{"c3", "c2"}));
}

TEST_F(LimitsTest, OnlyScoresAGameCanReachAreKept) {
    Start("{}");
    ServiceClient alice = SignedIn("alice");
    // Tries both sides of each bound, -1 and 0 as well as 960 and 961, and the two ends of the
    // 32-bit range.
    struct Case {
        const char* score;
        bool kept;
    } cases[] = {{"-1", false},          {"961", false}, {"2147483647", false},
                 {"-2147483648", false}, {"0", true},    {"960", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(alice.Post("rank_set.php", {{"score", c.score}}) == 0, c.kept) << c.score;
    }
    Json::Value reply;
    ASSERT_EQ(alice.Get("rank.php", &reply), 0);
    // Two scores were kept, yet the player has a single row, and it shows 960.
    ASSERT_EQ(reply["rank"].size(), 1u);
    EXPECT_EQ(reply["rank"][0]["score"].asString(), "960");
}

// A message no reply could hold (stored before control characters were refused) goes out
// shortened, and the one behind it is not blocked.
TEST_F(LimitsTest, AChatReplyAlwaysCarriesTheOldestMessage) {
    Start("{}");
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    ASSERT_TRUE(MakeFriends(alice, "alice", bob, "bob"));
    bool postgres = IsPostgresLocation(server.databasePath());
    std::string insert =
        postgres ? "INSERT INTO messages(to_id, from_id, text) SELECT b.id, a.id,"
                   " convert_to(repeat(chr(1), 1023), 'UTF8') FROM accounts a, accounts b"
                   " WHERE a.login = 'alice' AND b.login = 'bob'"
                 : "INSERT INTO messages(to_id, from_id, text) SELECT b.id, a.id,"
                   " printf('%.*c', 1023, char(1)) FROM accounts a, accounts b"
                   " WHERE a.login = 'alice' AND b.login = 'bob'";
    ASSERT_TRUE(ChangeTestDatabase(server.databasePath(), insert));
    ASSERT_EQ(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "behind it"}}), 0);

    std::vector<std::string> received;
    // One reply need not hold both messages, so up to three fetches are allowed, ending as soon as
    // two have arrived.
    for (int fetch = 0; fetch < 3 && received.size() < 2; ++fetch) {
        // A plain HTTP client, because the size of the body as sent is checked and not only its
        // parsed content.
        httplib::Client raw("127.0.0.1", server.port());
        auto result = raw.Get("/webgame/chat.php", {{"Cookie", bob.cookie}});
        ASSERT_TRUE(result);
        EXPECT_LE(result->body.size(), 4095u);
        Json::Value reply;
        std::istringstream input(result->body);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), input, &reply, nullptr));
        for (const Json::Value& message : reply["msg"])
            received.push_back(message["msg"].asString());
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_FALSE(received[0].empty());
    // Shortening may drop characters but not put others in: what is left consists of character 1
    // alone.
    EXPECT_EQ(received[0].find_first_not_of('\x01'), std::string::npos);
    EXPECT_EQ(received[1], "behind it");
}

// A client that keeps cookies acknowledges each reply with the next fetch; a reply it never
// got leaves its messages queued.
TEST_F(LimitsTest, ChatMessagesOfALostReplyAreSentAgain) {
    Start("{}");
    ServiceClient alice = SignedIn("alice");
    ServiceClient bob = SignedIn("bob");
    ASSERT_TRUE(MakeFriends(alice, "alice", bob, "bob"));
    auto fetch = [&bob] {
        Json::Value reply;
        std::vector<std::string> texts;
        if (bob.Get("chat.php", &reply) == 0) {
            for (const Json::Value& m : reply["msg"]) texts.push_back(m["msg"].asString());
        }
        return texts;
    };
    ASSERT_EQ(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "one"}}), 0);
    EXPECT_EQ(fetch(), std::vector<std::string>{"one"});
    ASSERT_EQ(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "two"}}), 0);
    const std::string beforeLoss = bob.cookie;
    EXPECT_EQ(fetch(), std::vector<std::string>{"two"});
    bob.cookie = beforeLoss;  // as if that reply never arrived
    EXPECT_EQ(fetch(), std::vector<std::string>{"two"});
    EXPECT_EQ(fetch(), std::vector<std::string>{});

    // The token names neither the account nor a message, and one changed by the client
    // acknowledges nothing.
    std::smatch token;
    ASSERT_TRUE(std::regex_search(bob.cookie, token, std::regex("tesvo_chat=([0-9a-f]{32})(;|$)")))
        << bob.cookie;
    ASSERT_EQ(alice.Post("chat_post.php", {{"frdlogin", "bob"}, {"msg", "three"}}), 0);
    EXPECT_EQ(fetch(), std::vector<std::string>{"three"});
    std::string& cookie = bob.cookie;
    size_t at = cookie.find("tesvo_chat=") + std::string("tesvo_chat=").size() + 20;
    cookie[at] = cookie[at] == '0' ? '1' : '0';
    EXPECT_EQ(fetch(), std::vector<std::string>{"three"}) << "not acknowledged by a forgery";
}

}  // namespace
