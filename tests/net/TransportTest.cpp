#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "net/AccountCalls.h"
#include "net/ChatCalls.h"
#include "net/HttpTransport.h"
#include "net/WebCall.h"
#include "net/WebServiceConfig.h"
#include "tests/net/ScriptedServer.h"
#include "tests/net/WebClientFixture.h"

namespace {

class TransportTest : public WebClientFixture {
protected:
    void SetUp() override {
        WebClientFixture::SetUp();
        PointClientAt(scripted.baseURL());
        std::memset(&res, 0, sizeof(res));
    }
    ScriptedServer scripted;
    http_res res;
};

TEST(WriteDataTest, KeepsAtMost4095BytesAndAlwaysConsumesAll) {
    http_res res;
    std::memset(&res, 0, sizeof(res));
    std::string chunk(3000, 'x');
    EXPECT_EQ(write_data(&chunk[0], 1, chunk.size(), &res), 3000u);
    // The buffer already holds 3000 bytes, so 1095 of these 2000 still fit (3000 + 1095 = 4095).
    // The return value is size times count, 100 * 20, not the number stored. Byte 4095 is left for
    // the terminator.
    EXPECT_EQ(write_data(&chunk[0], 100, 20, &res), 2000u);
    EXPECT_EQ(res.length, 4095);
    EXPECT_EQ(res.buffer[4095], '\0');
    EXPECT_EQ(write_data(&chunk[0], 1, 10, &res), 10u) << "dropped bytes still count";
    EXPECT_EQ(res.length, 4095);
    // With no data or no destination nothing can be stored, yet the bytes are still reported as
    // taken.
    EXPECT_EQ(write_data(nullptr, 1, 10, &res), 10u);
    EXPECT_EQ(write_data(&chunk[0], 1, 10, nullptr), 10u);
}

TEST_F(TransportTest, AReplyOf5000BytesIsCutTo4095AndStillCompletes) {
    scripted.Answer("big.php", std::string(5000, 'z'));
    EXPECT_TRUE(post_URL(ScriptURL("big.php").c_str(), nullptr, &res, true));
    EXPECT_EQ(res.length, 4095);
    EXPECT_EQ(std::strlen(res.buffer), 4095u);
}

TEST_F(TransportTest, SendsAGetWithoutBodyOrAPostByteForByte) {
    scripted.Answer("echo.php", "{}");
    ASSERT_TRUE(post_URL(ScriptURL("echo.php").c_str(), nullptr, &res, true));
    // Cleared so that the second call does not start from the first one's length and text.
    std::memset(&res, 0, sizeof(res));
    // `+`, `/`, `=` and `%41` would change under URL encoding or decoding, so an identical body
    // shows that neither was applied.
    ASSERT_TRUE(post_URL(ScriptURL("echo.php").c_str(), "a=+/=&b=%41", &res, true));
    auto requests = scripted.requestsFor("echo.php");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, "a=+/=&b=%41");
}

TEST_F(TransportTest, AnyHttpStatusCompletesButNoListenerFails) {
    scripted.Answer("error.php", "<html>500</html>", 500);
    EXPECT_TRUE(post_URL(ScriptURL("error.php").c_str(), nullptr, &res, true));
    // A port that was just free: nothing listens there.
    // (A plain socket, bound and closed: an httplib server that never listens would keep
    // its socket open and let the connection hang until the total time-out.)
    int closedPort = 0;
    {
        // The zeroed sin_port asks the system for a free port, and getsockname tells which one it
        // gave. closedPort stays 0 if either call fails, which the assertion below catches.
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            closedPort = ntohs(address.sin_port);
        }
        close(probe);
    }
    ASSERT_NE(closedPort, 0);
    std::string url = "http://127.0.0.1:" + std::to_string(closedPort) + "/webgame/x.php";
    EXPECT_FALSE(post_URL(url.c_str(), nullptr, &res, true));
}

TEST_F(TransportTest, SignInStoresTheCookieAndLaterCallsSendIt) {
    scripted.Answer("login.php", R"({"code":0})");
    scripted.SetCookie("login.php", "tesvo_session=abc123; Path=/; HttpOnly");
    scripted.Answer("chat.php", R"({"code":0,"msg":[]})");
    scripted.Answer("logout.php", R"({"code":0})");
    // Called before signing in, to record a chat request made while no cookie is stored.
    GetChatMsg();
    EXPECT_EQ(phpLogin("alice"), kSignInOk);
    EXPECT_NE(CookieFileText().find("abc123"), std::string::npos);
    GetChatMsg();
    EXPECT_TRUE(phpLogout());
    auto chats = scripted.requestsFor("chat.php");
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(chats[0].cookie, "") << "no cookie before sign-in";
    EXPECT_EQ(chats[1].cookie, "tesvo_session=abc123");
    EXPECT_EQ(scripted.requestsFor("login.php")[0].cookie, "") << "sign-in never sends one";
    EXPECT_EQ(scripted.requestsFor("logout.php")[0].cookie, "tesvo_session=abc123");

    // A sign-in that gets no reply keeps the stored cookie.
    SetServerBaseURL("http://127.0.0.1:1");
    EXPECT_EQ(phpLogin("alice"), kSignInNoReply);
    EXPECT_NE(CookieFileText().find("abc123"), std::string::npos);
}

TEST_F(TransportTest, RequestTextsOver1023BytesAreNotSent) {
    scripted.Answer("chat_post.php", R"({"code":0})");
    // 760 bytes become 4 * 254 = 1016 Base64 characters, which leaves 7 for the rest of a
    // 1023-byte body. 600 bytes become 800 and fit, so the server sees one post.
    PostChatMsg("bob", std::string(760, 'm').c_str());  // its Base64 makes the body too long
    PostChatMsg("bob", std::string(600, 'm').c_str());
    auto posts = scripted.requestsFor("chat_post.php");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_LE(posts[0].body.size(), kMaxRequestText);
}

// Each call has its own easy handle, but the calls of a thread keep connections open in its
// share: a visit's calls ride a few connections, and threads calling at once each ride their
// own. The scripted server ends a
// connection after five requests, so these calls need three at the least.
TEST_F(TransportTest, CallsReuseConnectionsFromOneThreadOrSeveral) {
    scripted.KeepConnectionsOpen();
    scripted.Answer("echo.php", "{\"code\":0}");
    const std::string url = ScriptURL("echo.php");
    auto connections = [this] {
        std::set<int> ports;
        for (const RecordedRequest& request : scripted.requests()) ports.insert(request.remotePort);
        return ports.size();
    };
    for (int i = 0; i < 12; ++i) {
        std::memset(&res, 0, sizeof(res));
        http_batch_res batch;
        bool done = i % 3 == 0   ? post_URL(url.c_str(), "a=1", &res, false)
                    : i % 3 == 1 ? post_URL(url.c_str(), nullptr, &res, true)
                                 : post_URL_batch(url.c_str(), "a=2", &batch);
        ASSERT_TRUE(done) << i;
    }
    EXPECT_LE(connections(), 6u) << "12 calls, each on a new connection";

    std::vector<std::thread> players;
    std::vector<int> completed(4, 0);
    for (int& count : completed) {
        players.emplace_back([&url, &count] {
            for (int i = 0; i < 8; ++i) {
                http_res own;
                std::memset(&own, 0, sizeof(own));
                if (post_URL(url.c_str(), "b=1", &own, true) &&
                    std::string(own.buffer) == "{\"code\":0}") {
                    ++count;
                }
            }
        });
    }
    for (std::thread& player : players) player.join();
    for (int count : completed) EXPECT_EQ(count, 8);
    EXPECT_EQ(scripted.requests().size(), 44u);
    EXPECT_LE(connections(), 6u + 16u) << "32 calls from four threads, each on a new connection";
}

// A player who pauses finds the connection closed by the service; the next call goes through
// on a fresh one, and the service sees it once.
TEST_F(TransportTest, ACallAfterTheServiceClosedTheIdleConnectionGoesThroughOnce) {
    scripted.KeepConnectionsOpen();
    scripted.Answer("echo.php", "{\"code\":0}");
    const std::string url = ScriptURL("echo.php");
    ASSERT_TRUE(post_URL(url.c_str(), "first=1", &res, true));
    // The scripted server closes a connection idle for a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::memset(&res, 0, sizeof(res));
    ASSERT_TRUE(post_URL(url.c_str(), "second=1", &res, true));
    EXPECT_EQ(std::string(res.buffer), "{\"code\":0}");
    auto requests = scripted.requestsFor("echo.php");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body, "second=1");
}

TEST(WebServiceConfigTest, SecretsComeFromTheSettingsFile) {
    WebServiceConfig& config = WebServiceConfig::share();
    // Length and kind of character are checked, not the values, so another key of 19 letters and
    // digits passes too.
    EXPECT_EQ(config.signKey().size(), 19u);
    for (char c : config.signKey()) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
    EXPECT_EQ(config.accountPassword().size(), 6u);
    for (char c : config.accountPassword())
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
}

}  // namespace
