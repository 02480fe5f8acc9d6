/*
 * Runs the web client's post_URL against local HTTPS servers to pin down which peers it accepts.
 * Each test picks the CA file through the shared WebServiceConfig, fetches, then compares the
 * client's result with the server's own count, so a refused call must also have left no request
 * behind. The CA file outlives a test in that shared object, which is why TearDown resets it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/HttpTransport.h"
#include "net/WebServiceConfig.h"
#include "tests/net/TlsTestServer.h"
#include "tests/net/WebClientFixture.h"

namespace {

const char kReply[] = "{\"code\":0}";

class TlsTransportTest : public WebClientFixture {
protected:
    void TearDown() override {
        WebServiceConfig::share().SetCAFile("");
        WebClientFixture::TearDown();
    }
    bool Fetch(int port, http_res& res) {
        // Clears the last call's reply, so that a refused call leaves an empty buffer to compare.
        std::memset(&res, 0, sizeof res);
        std::string url = "https://127.0.0.1:" + std::to_string(port) + "/webgame/ping";
        return post_URL(url.c_str(), "a=1", &res, true);
    }
};

TEST_F(TlsTransportTest, AnHttpsServiceIsReachedOnlyWithATrustedCertificateForItsAddress) {
    TlsTestServer right(directory, "right", "IP:127.0.0.1", kReply);
    TlsTestServer misnamed(directory, "misnamed", "DNS:elsewhere.example", kReply);
    TlsTestServer stranger(directory, "stranger", "IP:127.0.0.1", kReply);
    ASSERT_TRUE(right.ok() && misnamed.ok() && stranger.ok());

    struct Case {
        const char* what;
        const TlsTestServer& server;
        std::string caFile;
        bool reached;
    } cases[] = {
        {"its own authority in the CA file", right, right.certificatePath(), true},
        {"the system's store, which never signed it", right, "", false},
        {"another authority in the CA file", right, stranger.certificatePath(), false},
        {"a trusted certificate for another host name", misnamed, misnamed.certificatePath(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WebServiceConfig::share().SetCAFile(c.caFile);
        // Three cases share one server, so only the difference tells about this call: 0 to 1 in
        // the first case, 1 to 1 in the next two.
        int before = c.server.answered();
        http_res res;
        EXPECT_EQ(Fetch(c.server.port(), res), c.reached);
        EXPECT_EQ(c.server.answered() - before, c.reached ? 1 : 0)
            << "no request on a refused peer";
        EXPECT_EQ(std::string(res.buffer), c.reached ? kReply : "");
    }
}

// The share keeps TLS sessions: a later call resumes instead of a full handshake, but a kept
// session never stands in for checking the certificate a call is configured to trust.
TEST_F(TlsTransportTest, LaterCallsResumeTheTlsSessionButStillCheckTheCertificate) {
    TlsTestServer server(directory, "resumable", "IP:127.0.0.1", kReply, true);
    ASSERT_TRUE(server.ok());
    WebServiceConfig::share().SetCAFile(server.certificatePath());
    http_res res;
    // The server closes each connection after its answer, so four calls make four handshakes: one
    // full, three resumed.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Fetch(server.port(), res)) << i;
    EXPECT_EQ(server.answered(), 4);
    EXPECT_EQ(server.resumed(), 3) << "every connection after the first resumes";

    WebServiceConfig::share().SetCAFile("");  // the system's store, which never signed it
    EXPECT_FALSE(Fetch(server.port(), res));
    EXPECT_EQ(server.answered(), 4);
}

}  // namespace
