// The metrics endpoint: a scrape before and after a known load shows exactly that load in
// the counters and histograms, and only configured addresses may scrape.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "server/PgConnectionPool.h"
#include "server/ServiceMetrics.h"
#include "server/StoreLocation.h"

#include "tests/server/RawConnection.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"
#include "tests/server/TestDatabase.h"

namespace {

// Every sample of an exposition by its series ("name{labels}"); checks each line's form on
// the way.
std::map<std::string, double> Samples(const std::string& text) {
    std::map<std::string, double> samples;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // HELP and TYPE lines carry no sample. Any other line, an empty one included, must hold a
        // space or the check below fails.
        if (line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) continue;
        // The last space parts the series from its value, because a label's value may hold spaces
        // itself: a{b="c d"} 3 gives the series a{b="c d"} and the value 3.
        size_t space = line.rfind(' ');
        EXPECT_NE(space, std::string::npos) << line;
        if (space == std::string::npos) continue;
        // std::stod also reads +Inf and NaN, and throws on text that is no number, which fails the
        // test. A series listed twice keeps its last value.
        samples[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return samples;
}

// A failed scrape is recorded without ending the test: the caller gets an empty map, on which
// Delta counts 0 and at() throws.
std::map<std::string, double> Scrape(int port, std::string* text = nullptr) {
    httplib::Client client("127.0.0.1", port);
    auto reply = client.Get("/metrics");
    if (!reply || reply->status != 200) {
        ADD_FAILURE() << "no scrape";
        return {};
    }
    EXPECT_EQ(reply->get_header_value("Content-Type"), "text/plain; version=0.0.4");
    // The map sorts its keys and so loses the order of the lines; a caller that needs that order
    // asks for the raw text.
    if (text) *text = reply->body;
    return Samples(reply->body);
}

// A series absent from a scrape counts as 0, so one that first appears during the load yields its
// whole value: absent before and 3 after gives 3. An expected 0 therefore also passes when the
// series is in neither scrape.
double Delta(const std::map<std::string, double>& before,
             const std::map<std::string, double>& after, const std::string& series) {
    auto was = before.find(series);
    auto now = after.find(series);
    return (now == after.end() ? 0 : now->second) - (was == before.end() ? 0 : was->second);
}

// Counters are compared as differences between two scrapes, gauges by their value in the second
// one. The load has to lie wholly between the two, and each expected number below can be added up
// from the requests sent here.
TEST(MetricsTest, AScrapeAfterAKnownLoadShowsIt) {
    ServerProcess server;
    // Alice, bob and carol use up the three registrations of the loopback address they share, so
    // dave is the first one refused.
    server.UseLimits(R"({"registrations_per_address_per_minute": 3})");
    ASSERT_TRUE(server.Start());
    const std::map<std::string, double> before = Scrape(server.port());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    ServiceClient other(server.port());
    ASSERT_EQ(other.Register("bob"), 0);
    ASSERT_EQ(other.Register("carol"), 0);
    EXPECT_EQ(other.Register("dave"), 6) << "past the registrations per address";
    ServiceClient guesser(server.port());
    for (int i = 0; i < 2; ++i) {
        // A wrong password is answered with code 2 in the body but HTTP status 200, so these two
        // count under status 200 of login.php and under reply code 2.
        EXPECT_EQ(guesser.Post("login.php", {{"login", "alice"}, {"password", "wrong"}}), 2);
    }
    httplib::Client plain("127.0.0.1", server.port());
    // Only the arrival of a reply is asserted here; that both were 404 is seen from the counter.
    ASSERT_TRUE(plain.Get("/webgame/nothing.php"));
    ASSERT_TRUE(plain.Get("/some/where/else"));
    RawConnection held(server.port());  // open while the scrape runs
    std::string text;
    const std::map<std::string, double> after = Scrape(server.port(), &text);
    SCOPED_TRACE(text);

    const std::string reg = R"(script="/webgame/register.php")";
    // Four registrations were sent: three accepted with status 200, and dave's refused with 429
    // and code 6.
    EXPECT_EQ(Delta(before, after, "tesvo_requests_total{" + reg + R"(,status="200"})"), 3);
    EXPECT_EQ(Delta(before, after, "tesvo_requests_total{" + reg + R"(,status="429"})"), 1);
    EXPECT_EQ(
        Delta(before, after, R"(tesvo_requests_total{script="/webgame/login.php",status="200"})"),
        2);
    EXPECT_EQ(Delta(before, after, R"(tesvo_requests_total{script="other",status="404"})"), 2)
        << "unknown paths share one series";
    EXPECT_EQ(Delta(before, after, R"(tesvo_reply_codes_total{code="2"})"), 2);
    EXPECT_EQ(Delta(before, after, R"(tesvo_reply_codes_total{code="6"})"), 1);
    EXPECT_EQ(Delta(before, after, R"(tesvo_reply_codes_total{code="0"})"), 3);
    EXPECT_EQ(Delta(before, after, R"(tesvo_refusals_total{limit="registrations_per_address"})"),
              1);
    EXPECT_EQ(Delta(before, after, "tesvo_store_errors_total"), 0);
    // The gauge is read as it stands. It is a lower bound because the clients above may still keep
    // connections of their own open.
    EXPECT_GE(after.at("tesvo_connections_open"), 2) << "the held one and the scrape's";

    // The histogram: cumulative buckets ending in +Inf, which equals the count.
    EXPECT_EQ(Delta(before, after, "tesvo_request_duration_seconds_count{" + reg + "}"), 4);
    double previous = 0;
    int buckets = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The buckets are taken from the text, in the order they were sent. In the map +Inf would
        // sort before the digits, and 10 before 2, so the check for rising values would fail on a
        // correct histogram.
        if (line.rfind("tesvo_request_duration_seconds_bucket{" + reg, 0) != 0) continue;
        double value = std::stod(line.substr(line.rfind(' ') + 1));
        EXPECT_GE(value, previous) << line;
        previous = value;
        ++buckets;
    }
    // The +Inf bucket is among the 15, which leaves 14 with finite bounds.
    EXPECT_EQ(buckets, 15);
    EXPECT_EQ(after.at("tesvo_request_duration_seconds_bucket{" + reg + R"(,le="+Inf"})"), 4);
    EXPECT_GT(after.at("tesvo_request_duration_seconds_sum{" + reg + "}"), 0);

    // Nothing holds the database between requests; SQLite synced its log for the sign-ups
    // (a group commit may cover several), PostgreSQL syncs inside its own commits.
    EXPECT_EQ(after.at("tesvo_store_pool_in_use"), 0);
    EXPECT_EQ(after.at("tesvo_store_pool_waiting"), 0);
    const double syncs = Delta(before, after, "tesvo_store_sync_duration_seconds_count");
    // Both values come from the same scrape and must be present on either database, since at()
    // throws for a missing series; on PostgreSQL they are there with nothing counted.
    EXPECT_EQ(after.at(R"(tesvo_store_sync_duration_seconds_bucket{le="+Inf"})"),
              after.at("tesvo_store_sync_duration_seconds_count"));
    if (IsPostgresLocation(server.databasePath())) {
        EXPECT_EQ(syncs, 0);
    } else {
        EXPECT_GE(syncs, 1);
        EXPECT_GT(Delta(before, after, "tesvo_store_sync_duration_seconds_sum"), 0);
    }
}

// The pool's gauges while every connection is lent and a borrower waits, and after.
TEST(MetricsTest, ThePoolShowsConnectionsLentAndBorrowersWaiting) {
    const std::string database = NewTestDatabase(std::string());
    if (!IsPostgresLocation(database)) GTEST_SKIP() << "the connection pool is PostgreSQL's";
    // This reads the metrics of the test's own process, where the pool below lives, not those of a
    // server. A name that is not exposed reads as 0.
    auto gauge = [](const char* name) {
        return Samples(ServiceMetrics::Shared().Exposition())[name];
    };
    const double lentBefore = gauge("tesvo_store_pool_in_use");
    {
        // With one connection, the first lease leaves nothing for the second borrower, who has to
        // wait.
        PgConnectionPool pool(database, 1);
        // A failed borrow has a state of its own, so the loop waiting for the holder ends in that
        // case too and the check after it reports the failure.
        enum { kPending, kLent, kFailed };
        std::atomic<int> holding{kPending};
        std::atomic<bool> giveBack{false};
        std::thread holder([&] {
            PgConnectionPool::Lease lease = pool.Borrow();
            holding = lease ? kLent : kFailed;
            while (!giveBack) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        while (holding == kPending) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(holding, kLent);
        EXPECT_EQ(gauge("tesvo_store_pool_in_use"), lentBefore + 1);
        // The lease is a temporary, given back as soon as the check is done.
        std::thread waiter([&pool] { EXPECT_TRUE(pool.Borrow()); });
        while (gauge("tesvo_store_pool_waiting") < 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A waiting borrower is not counted as lent.
        EXPECT_EQ(gauge("tesvo_store_pool_in_use"), lentBefore + 1);
        // The holder must be released before the joins, because the waiter gets the connection
        // only from it. Both threads use the pool by reference, so they are joined before it goes
        // out of scope.
        giveBack = true;
        holder.join();
        waiter.join();
        EXPECT_EQ(gauge("tesvo_store_pool_waiting"), 0);
        EXPECT_EQ(gauge("tesvo_store_pool_in_use"), lentBefore);
    }
    // The pool's block has ended by now; PostgreSQL by default refuses to drop a database that
    // still has sessions.
    DropTestDatabase(database);
}

TEST(MetricsTest, OnlyConfiguredAddressesMayScrape) {
    ServerProcess server;
    // A player behind the trusted front (named by X-Real-IP) is not this machine.
    server.UseLimits("{}", R"(["127.0.0.1"])");
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.port());
    auto own = client.Get("/metrics");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200) << "loopback by default";
    // The request comes from the same loopback address as the one before; only the header differs,
    // so the 403 shows that the named address is the one judged.
    auto player = client.Get("/metrics", {{"X-Real-IP", "203.0.113.7"}});
    ASSERT_TRUE(player);
    EXPECT_EQ(player->status, 403);
    // The refusal must not carry any metric in its body either.
    EXPECT_EQ(player->body.find("tesvo_"), std::string::npos);
}

}  // namespace
