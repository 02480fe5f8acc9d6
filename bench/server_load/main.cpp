// bench_server_load [SECONDS] [PLAYERS]: the game web service under load, on loopback.
//  1. Cost at scale: a SQLite database filled with 10,000 and then PLAYERS (default
//     1,000,000) players (24 friends and a live session each); sign-in, ranking and friend
//     list latency for one player at each size. On the full database one player also has a
//     friend request from every other player waiting, filed straight into the table: the
//     service itself keeps at most waiting_friend_requests_per_player (the benchmark sets
//     the largest it takes, 100,000; 100 by default) and reads at most one reply's worth,
//     newest first by index. friends_confirm.php for that player and, in turns with it, for
//     a player with 100 waiting.
//  2. On the full database, wrk drives 32 connections for SECONDS (default 10) with the
//     ranking alone (rank.php, the signed-in players' cookies rotating), then the same beside
//     one connection that stores score=0 as fast as it is answered (a score that changes
//     nothing, which must leave the cached ranking alone), the two taking turns of SECONDS/5
//     five times each, and then with the mixed load
//     (rank.php and value_set.php; every store acknowledged only once durable). The loads'
//     players store far more often than the per-account write rate lets a player, so the
//     benchmark's settings raise it.
//     Anchors under the ranking's load: cpp-httplib's file server and Debian's nginx serving
//     the very same ranking JSON as a static file; also cpp-httplib with Nagle on, for
//     comparison.
//  3. The latency of a normal client while 10,000 idle connections are open (taken by the
//     server before the client starts).
//  4. The deployment: one, two and three servers behind the front (HAProxy with TLS) on a
//     durable PostgreSQL filled with PLAYERS players, the same mixed load through
//     the front; then the front's CPU per game call with the game's client reusing
//     connections and TLS sessions, against a request on a kept-alive connection.
// Every load must end without a single error. TESVO_BENCH_SERVER_LOG=FILE keeps the servers'
// own messages (otherwise dropped); TESVO_BENCH_SKIP_SCALE=1 skips step 4,
// TESVO_BENCH_SCALE_ONLY=1 runs step 4 alone, TESVO_BENCH_FSYNC=off runs it on a PostgreSQL
// without fsync, to compare.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "bench/server_load/BenchServer.h"
#include "bench/server_load/IdleConnections.h"
#include "bench/server_load/MixScript.h"
#include "bench/server_load/NginxProcess.h"
#include "bench/server_load/PlayerFill.h"
#include "bench/server_load/ScaleLatency.h"
#include "bench/server_load/ScaleRun.h"
#include "bench/server_load/WrkRun.h"
#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"

namespace {

const int kConnections = 32;
const int kLatencyCalls = 1000;
const int kIdleConnections = 10000;
// What friends_confirm.php is compared with: the default cap's worth of waiting requests.
const int kUsualWaiting = 100;

void Print(const char* who, const WrkResult& r) {
    std::printf(
        "%s: %.0f req/s, %ld requests, %ld errors, latency p50 %.3f ms, p99 %.3f ms, "
        "max %.3f ms\n",
        who, r.requestsPerSecond, r.requests, r.errors, r.latencyP50Ms, r.latencyP99Ms,
        r.latencyMaxMs);
}

void Print(const char* call, int players, const CallLatency& c) {
    std::printf("%-8s at %7d players: p50 %.3f ms, p99 %.3f ms (%d calls, %d failed)\n", call,
                players, c.p50Ms, c.p99Ms, c.calls, c.failed);
}

// Makes a SQLite database with the server's schema and the bench player, then fills it.
bool FilledSqlite(const std::string& path, int players, double& seconds) {
    if (!RegisterBenchPlayer(path)) return false;
    auto began = std::chrono::steady_clock::now();
    std::string error;
    bool filled = FillSqlitePlayers(path, players, 24, StoredPasswordRecord(path, "bench"), error);
    if (!filled) std::fprintf(stderr, "%s\n", error.c_str());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return filled;
}

struct StaticAnchors {
    WrkResult library, nginx, nagle;
    bool nginxRan = false;
    long nginxBytes = -1;  // the body nginx serves, to compare with the service's
};

// The body of GET `path` on 127.0.0.1:`port`, and its length (-1 without a reply).
long BodyBytes(int port, const std::string& path, const httplib::Headers& headers,
               std::string* body = nullptr) {
    httplib::Client client("127.0.0.1", port);
    auto reply = client.Get(path, headers);
    if (!reply || reply->status != 200) return -1;
    if (body) *body = reply->body;
    return static_cast<long>(reply->body.size());
}

double SecondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// Returns once the server has taken every connection queued before now: the listening
// socket's queue is first in, first out, so a fresh connection's reply comes after them.
bool WaitUntilTaken(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(30);
    client.set_read_timeout(30);
    auto reply = client.Get("/webgame/ping");
    return reply && reply->status == 200;
}

// The static copies get the ranking load's own script: the same requests, cookies and all,
// and the same check of every reply, so that the client works as hard for them as for ours.
StaticAnchors RunStaticAnchors(const std::string& directory, const std::string& json,
                               const std::string& script, int seconds) {
    StaticAnchors anchors;
    std::string root = directory + "/static";
    std::filesystem::create_directories(root);
    std::ofstream(root + "/rank.json") << json;

    httplib::Server library;
    library.set_tcp_nodelay(true);
    library.set_mount_point("/", root);
    int libraryPort = library.bind_to_any_port("127.0.0.1");
    std::thread libraryThread([&library] { library.listen_after_bind(); });
    anchors.library = RunWrk("http://127.0.0.1:" + std::to_string(libraryPort) + "/rank.json",
                             kConnections, seconds, script);
    library.stop();
    libraryThread.join();

    // The library's build leaves Nagle on: what a stalled reply looks like on this machine.
    httplib::Server nagle;
    nagle.set_tcp_nodelay(false);
    nagle.set_mount_point("/", root);
    int naglePort = nagle.bind_to_any_port("127.0.0.1");
    std::thread nagleThread([&nagle] { nagle.listen_after_bind(); });
    anchors.nagle = RunWrk("http://127.0.0.1:" + std::to_string(naglePort) + "/rank.json",
                           kConnections, seconds < 5 ? seconds : 5, "");
    nagle.stop();
    nagleThread.join();

    std::string prefix = directory + "/nginx-static";
    std::filesystem::create_directories(prefix);
    NginxProcess server(prefix);
    if (server.Start([&](int port) { return StaticFilesConfig(prefix, root, port); })) {
        anchors.nginxBytes = BodyBytes(server.port(), "/rank.json", {});
        anchors.nginx = RunWrk("http://127.0.0.1:" + std::to_string(server.port()) + "/rank.json",
                               kConnections, seconds, script);
        anchors.nginxRan = anchors.nginx.ran;
    }
    return anchors;
}

// A loop of score=0 stores beside a load: what it got done.
struct ScoreFlood {
    long stored = 0, failed = 0;
    double seconds = 0;
};

// Runs `load` while one kept-alive connection stores score=0 for `cookie` as fast as the
// service answers: a score that beats no stored one, so the cached ranking must stay.
WrkResult BesideScoreFlood(int port, const std::string& cookie, ScoreFlood& flood,
                           const std::function<WrkResult()>& load) {
    std::atomic<bool> stop{false};
    std::thread flooder([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        const std::string body = SignedBody({{"score", "0"}}, TestSignKey());
        auto began = std::chrono::steady_clock::now();
        while (!stop) {
            auto reply = client.Post("/webgame/rank_set.php", {{"Cookie", cookie}}, body,
                                     "application/x-www-form-urlencoded");
            if (reply && reply->status == 200 && reply->body == R"({"code":0})") {
                ++flood.stored;
            } else {
                ++flood.failed;
            }
        }
        flood.seconds += SecondsSince(began);
    });
    WrkResult result = load();
    stop = true;
    flooder.join();
    return result;
}

// Runs of the ranking alone and beside the score=0 loop, taking turns.
const int kTurns = 5;

// One side's turns added up.
struct TurnTotals {
    long requests = 0, errors = 0;
    double seconds = 0, worstP99Ms = 0;
    void Add(const WrkResult& run, int runSeconds) {
        requests += run.requests;
        errors += run.ran ? run.errors : 1;
        seconds += runSeconds;
        worstP99Ms = std::max(worstP99Ms, run.latencyP99Ms);
    }
    double RequestsPerSecond() const { return seconds > 0 ? requests / seconds : 0; }
};

void Print(const char* who, const TurnTotals& t) {
    std::printf("%s: %.0f req/s, %ld requests, %ld errors, worst p99 of the turns %.3f ms\n", who,
                t.RequestsPerSecond(), t.requests, t.errors, t.worstP99Ms);
}

// How many requests a friends_confirm.php reply lists, and the first (the newest).
int ListedRequests(int port, const std::string& cookie, std::string& newest) {
    std::string body;
    if (BodyBytes(port, "/webgame/friends_confirm.php", {{"Cookie", cookie}}, &body) < 0) {
        return -1;
    }
    const std::string key = "\"acc_login\":\"";
    int count = 0;
    for (size_t at = body.find(key); at != std::string::npos; at = body.find(key, at + 1)) {
        if (count++ == 0)
            newest =
                body.substr(at + key.size(), body.find('"', at + key.size()) - at - key.size());
    }
    return count;
}

void PrintFrontCost(const char* what, const FrontCost& cost) {
    std::printf("front CPU per call, %s: %.1f us (%ld calls, %ld failed)\n", what,
                cost.microsecondsPerCall, cost.calls, cost.failed);
}

void PrintScale(const ScaleResult& scale) {
    if (!scale.ran) {
        std::printf("scale run skipped: %s\n", scale.whyNot.c_str());
        return;
    }
    std::printf("%s filled with players in %.1f s\n",
                scale.durable ? "durable PostgreSQL (fsync on)" : "PostgreSQL without fsync",
                scale.fillSeconds);
    const char* names[] = {"one server", "two servers", "three servers"};
    for (int i = 0; i < 3; ++i) {
        std::string who = std::string("behind HAProxy (TLS) on PostgreSQL, ") + names[i];
        Print(who.c_str(), scale.servers[i]);
        std::printf("front CPU per request under it: %.1f us\n",
                    scale.frontMicrosecondsPerRequest[i]);
    }
    PrintFrontCost("wrk on kept-alive connections", scale.keptAlive);
    PrintFrontCost("the game's client sharing connections and TLS sessions", scale.reusing);
    PrintFrontCost("TLS sessions shared, a new connection a call (resumed)", scale.resumed);
    PrintFrontCost("nothing shared (a full handshake a call)", scale.fullHandshake);
    if (!scale.comparable)
        std::printf("scale: fewer than 15 cores, nothing pinned; not comparable\n");
}

bool ScaleFailed(const ScaleResult& scale) {
    return scale.ran && (scale.servers[0].errors + scale.servers[1].errors +
                         scale.servers[2].errors + scale.keptAlive.failed + scale.reusing.failed +
                         scale.resumed.failed + scale.fullHandshake.failed) != 0;
}

void PrintScaleRatios(const ScaleResult& scale) {
    if (!scale.ran) return;
    const char* note = scale.comparable ? "" : " not comparable: fewer than 15 cores";
    std::printf(
        "ratio front reusing_client/kept_alive = %.3f (ours %.1f us/call, anchor %.1f "
        "us/call; target 2)%s\n",
        scale.reusing.microsecondsPerCall / scale.keptAlive.microsecondsPerCall,
        scale.reusing.microsecondsPerCall, scale.keptAlive.microsecondsPerCall, note);
    std::printf(
        "ratio scale three_servers/one_server = %.3f (ours %.0f req/s p99 %.3f ms, anchor "
        "%.0f req/s p99 %.3f ms; %s PostgreSQL, target 2.4)%s\n",
        scale.servers[2].requestsPerSecond / scale.servers[0].requestsPerSecond,
        scale.servers[2].requestsPerSecond, scale.servers[2].latencyP99Ms,
        scale.servers[0].requestsPerSecond, scale.servers[0].latencyP99Ms,
        scale.durable ? "durable" : "fsync-off", note);
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (seconds <= 0) seconds = 10;
    int players = argc > 2 ? std::atoi(argv[2]) : 1000000;
    if (players < 10000) players = 10000;
    long files = RaiseOpenFileLimit();

    char pattern[] = "/tmp/tesvo-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::string directory = pattern;
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } cleanup{directory};
    if (!UseBenchSettings(directory + "/settings.json")) {
        std::fprintf(stderr, "could not write the benchmark's settings\n");
        return 1;
    }
    const char* scaleOnly = std::getenv("TESVO_BENCH_SCALE_ONLY");
    if (scaleOnly && *scaleOnly && std::string(scaleOnly) != "0") {
        ScaleResult scale = RunScale(directory, players, seconds);
        PrintScale(scale);
        if (ScaleFailed(scale)) std::printf("ERRORS during the load\n");
        PrintScaleRatios(scale);
        return scale.ran && !ScaleFailed(scale) ? 0 : 1;
    }
    if (!ServerTrustsProxies()) {
        std::printf(
            "note: this tesvo-server takes no --trusted-proxy; sign-ins come from one "
            "address\n");
    }

    // 1. Cost at 10,000 players and at the full size.
    ScaleLatency small, large;
    double smallFill = 0, largeFill = 0;
    std::string smallDb = directory + "/small.db", largeDb = directory + "/large.db";
    if (!FilledSqlite(smallDb, 10000, smallFill) || !FilledSqlite(largeDb, players, largeFill)) {
        std::fprintf(stderr, "could not make the filled databases\n");
        return 1;
    }
    // p1 has a request waiting from every other account, p2 the default cap's worth.
    std::string fillError;
    if (!FillSqliteFriendRequests(largeDb, "p1", std::string(), players, fillError) ||
        !FillSqliteFriendRequests(largeDb, "p2", "p1", kUsualWaiting, fillError)) {
        std::fprintf(stderr, "%s\n", fillError.c_str());
        return 1;
    }
    {
        BenchServer server(smallDb);
        if (!server.Start()) return 1;
        small = MeasureScaleLatency(server.port(), 10000, kLatencyCalls);
    }
    BenchServer service(largeDb);
    if (!service.Start()) {
        std::fprintf(stderr, "tesvo-server did not start on the full database\n");
        return 1;
    }
    large = MeasureScaleLatency(service.port(), players, kLatencyCalls);
    const std::vector<std::string> waitingFor = {SignInPlayer(service.port(), 1),
                                                 SignInPlayer(service.port(), 2)};
    std::vector<CallLatency> confirm =
        TimeInTurns(service.port(), "/webgame/friends_confirm.php", waitingFor, kLatencyCalls);
    std::string newestWaiting;
    const int listedWaiting = ListedRequests(service.port(), waitingFor[0], newestWaiting);

    // 2. The ranking alone, its anchors, and the mixed load.
    std::vector<std::string> cookies = SignInPlayers(service.port(), players, 64);
    std::string mixScript = directory + "/mix.lua", rankScript = directory + "/rank-only.lua";
    if (!WriteMixScript(mixScript, cookies) || !WriteRankScript(rankScript, cookies)) {
        std::fprintf(stderr, "no player could sign in\n");
        return 1;
    }
    std::string rankJson;
    long ourBytes =
        BodyBytes(service.port(), "/webgame/rank.php", {{"Cookie", cookies[0]}}, &rankJson);
    WrkResult ours =
        RunWrk(service.baseURL() + "/webgame/rank.php", kConnections, seconds, rankScript);
    // Alone and beside the loop in short turns, the order swapped every turn, so that a
    // machine whose load drifts favours neither side.
    const int turnSeconds = std::max(1, seconds / kTurns);
    auto rankRun = [&] {
        return RunWrk(service.baseURL() + "/webgame/rank.php", kConnections, turnSeconds,
                      rankScript);
    };
    ScoreFlood flood;
    TurnTotals alone, beside;
    for (int turn = 0; turn < kTurns; ++turn) {
        for (int side = 0; side < 2; ++side) {
            if ((side + turn) % 2 == 0) {
                alone.Add(rankRun(), turnSeconds);
            } else {
                beside.Add(BesideScoreFlood(service.port(), cookies[0], flood, rankRun),
                           turnSeconds);
            }
        }
    }
    WrkResult mixed =
        RunWrk(service.baseURL() + "/webgame/rank.php", kConnections, seconds, mixScript);
    StaticAnchors anchors = RunStaticAnchors(directory, rankJson, rankScript, seconds);

    // 3. One normal client while many idle connections are open.
    WrkResult underIdle;
    int idleOpen = 0;
    double idleOpenSeconds = 0, idleTakenSeconds = 0;
    {
        IdleConnections idle;
        auto opening = std::chrono::steady_clock::now();
        idleOpen = idle.Open(service.port(), kIdleConnections, 50);
        idleOpenSeconds = SecondsSince(opening);
        // The situation measured is the connections being open, not the server still taking
        // them from its queue (where the client's own connection would wait behind them).
        if (!WaitUntilTaken(service.port())) {
            std::fprintf(stderr, "the service did not take the idle connections\n");
        }
        idleTakenSeconds = SecondsSince(opening);
        std::ofstream(directory + "/rank.lua")
            << "wrk.headers[\"Cookie\"] = [==[" << cookies[0] << "]==]\n";
        // Shorter than the service's request deadline, which closes the idle ones.
        underIdle = RunWrk(service.baseURL() + "/webgame/rank.php", 1, seconds < 3 ? seconds : 3,
                           directory + "/rank.lua");
    }
    service.Stop();

    // 4. The deployment's shape on PostgreSQL.
    ScaleResult scale;
    const char* skipScale = std::getenv("TESVO_BENCH_SKIP_SCALE");
    if (skipScale && *skipScale && std::string(skipScale) != "0") {
        scale.whyNot = "TESVO_BENCH_SKIP_SCALE is set";
    } else {
        scale = RunScale(directory, players, seconds);
    }

    std::printf("%s\n%s\n", ours.report.c_str(), anchors.nginx.report.c_str());
    std::printf("filled: 10000 players in %.1f s, %d players in %.1f s (SQLite)\n", smallFill,
                players, largeFill);
    Print("sign-in", 10000, small.signIn);
    Print("sign-in", players, large.signIn);
    Print("ranking", 10000, small.ranking);
    Print("ranking", players, large.ranking);
    Print("friends", 10000, small.friends);
    Print("friends", players, large.friends);
    bool withinTwice = large.signIn.p50Ms <= 2 * small.signIn.p50Ms + 0.1 &&
                       large.ranking.p50Ms <= 2 * small.ranking.p50Ms + 0.1 &&
                       large.friends.p50Ms <= 2 * small.friends.p50Ms + 0.1;
    std::printf(
        "sign-in p99 at %d players: %.3f ms (target 20 ms: %s); every call within 2x "
        "of its cost at 10000 (p50, 0.1 ms slack): %s\n",
        players, large.signIn.p99Ms, large.signIn.p99Ms <= 20 ? "met" : "NOT met",
        withinTwice ? "yes" : "NO");
    for (int i = 0; i < 2; ++i) {
        std::printf(
            "friends_confirm.php, %7d requests waiting: p50 %.3f ms, p99 %.3f ms (%d calls, %d "
            "failed)\n",
            i == 0 ? players : kUsualWaiting, confirm[i].p50Ms, confirm[i].p99Ms, confirm[i].calls,
            confirm[i].failed);
    }
    std::printf(
        "friends_confirm.php with %d requests waiting for one player (filed straight into the "
        "table; the service keeps at most %d, its largest cap, 100 by default, and reads at most "
        "one reply's worth by index): lists %d, newest first (%s); p99 %.3f ms (target 5 ms: "
        "%s), with %d waiting %.3f ms\n",
        players, kLargestFriendRequestCap, listedWaiting, newestWaiting.c_str(), confirm[0].p99Ms,
        confirm[0].p99Ms <= 5 ? "met" : "NOT met", kUsualWaiting, confirm[1].p99Ms);
    Print("ours, ranking alone (rank.php, cookies rotating)", ours);
    Print("ours, ranking alone, in turns with the score=0 loop (rank.php)", alone);
    Print("ours, ranking beside the score=0 loop (rank.php)", beside);
    const double besideShare = beside.RequestsPerSecond() / alone.RequestsPerSecond();
    std::printf(
        "score=0 loop beside it: %ld stored (%.0f a second), %ld failed; ranking beside it / "
        "alone = %.3f (target 0.9: %s)\n",
        flood.stored, flood.seconds > 0 ? flood.stored / flood.seconds : 0.0, flood.failed,
        besideShare, besideShare >= 0.9 ? "met" : "NOT met");
    Print("ours, mixed load with durable writes (rank.php + value_set.php)", mixed);
    bool sameBytes = ourBytes > 0 && ourBytes == anchors.nginxBytes;
    std::printf("ranking reply body: ours %ld bytes, nginx's file %ld bytes (%s)\n", ourBytes,
                anchors.nginxBytes, sameBytes ? "same" : "DIFFERENT");
    Print("anchor: cpp-httplib static file", anchors.library);
    if (anchors.nginxRan) {
        Print("anchor: nginx static file", anchors.nginx);
    } else {
        std::printf("anchor: nginx static file did not run (is nginx installed?)\n");
    }
    if (anchors.nagle.ran) Print("static file with Nagle on (comparison only)", anchors.nagle);
    std::printf(
        "idle connections open: %d of %d in %.2f s, all taken by the service after %.2f s "
        "(open-file limit %ld)\n",
        idleOpen, kIdleConnections, idleOpenSeconds, idleTakenSeconds, files);
    Print("one client while the idle connections are open (rank.php)", underIdle);
    std::printf(
        "p99 with %d idle connections: %.3f ms (target 5 ms: %s)\n", idleOpen,
        underIdle.latencyP99Ms,
        underIdle.ran && underIdle.errors == 0 && underIdle.latencyP99Ms <= 5 ? "met" : "NOT met");
    PrintScale(scale);
    bool failed = ours.errors != 0 || mixed.errors != 0 || anchors.library.errors != 0 ||
                  beside.errors != 0 || alone.errors != 0 || flood.failed != 0 ||
                  confirm[0].failed + confirm[1].failed != 0 || listedWaiting <= 0 ||
                  (anchors.nginxRan && !sameBytes) ||
                  small.signIn.failed + large.signIn.failed != 0 || ScaleFailed(scale);
    if (failed) std::printf("ERRORS during the load\n");
    std::printf("ratio server ours/static = %.3f (ours %.0f req/s, anchor %.0f req/s)\n",
                ours.requestsPerSecond / anchors.library.requestsPerSecond, ours.requestsPerSecond,
                anchors.library.requestsPerSecond);
    std::printf(
        "ratio friends_confirm waiting_%d/waiting_%d = %.3f (ours %.3f ms p99, anchor %.3f ms "
        "p99)\n",
        players, kUsualWaiting, confirm[0].p99Ms / confirm[1].p99Ms, confirm[0].p99Ms,
        confirm[1].p99Ms);
    std::printf("ratio rank beside_score_flood/alone = %.3f (ours %.0f req/s, anchor %.0f req/s)\n",
                besideShare, beside.RequestsPerSecond(), alone.RequestsPerSecond());
    if (anchors.nginxRan) {
        std::printf("ratio server ours/nginx_static = %.3f (ours %.0f req/s, anchor %.0f req/s)\n",
                    ours.requestsPerSecond / anchors.nginx.requestsPerSecond,
                    ours.requestsPerSecond, anchors.nginx.requestsPerSecond);
    }
    PrintScaleRatios(scale);
    return failed ? 1 : 0;
}
