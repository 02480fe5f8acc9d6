// bench_server_load [SECONDS]: a bounded load on loopback against the game web service.
// wrk drives 32 connections for SECONDS (default 20) at rank.php and value_set.php of a
// real tesvo-server, then for as long at a static file served by cpp-httplib's own file
// server (the anchor). Both runs must end without a single error. Latency percentiles show
// whether a reply waits ~40 ms on Nagle's algorithm against a delayed ACK. The mixed load
// then runs once more on two servers sharing one PostgreSQL database, when one can be had.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/server_load/PostgresLoad.h"
#include "bench/server_load/WrkRun.h"
#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"

namespace {

const int kConnections = 32;

// Alternates a ranking fetch and a value store on every connection, and counts replies
// whose JSON is not {"code":0...}.
const char kMixScript[] = R"(
rejected = 0
local threads = {}
function setup(thread) table.insert(threads, thread) end
local n = 0
function request()
  n = n + 1
  if n % 2 == 0 then
    return wrk.format("GET", "/webgame/rank.php", {["Cookie"] = COOKIE})
  end
  return wrk.format("POST", "/webgame/value_set.php",
    {["Cookie"] = COOKIE, ["Content-Type"] = "application/x-www-form-urlencoded"}, BODY)
end
function response(status, headers, body)
  if not string.find(body, '"code":0', 1, true) then rejected = rejected + 1 end
end
function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(threads) do total = total + t:get("rejected") end
  io.write(string.format("rejected replies: %d\n", total))
end
)";

std::string LuaQuote(const std::string& text) {
    return "[==[" + text + "]==]";
}

void Print(const char* who, const WrkResult& r) {
    std::printf(
        "%s: %.0f req/s, %ld requests, %ld errors, latency p50 %.3f ms, p99 %.3f ms, "
        "max %.3f ms\n",
        who, r.requestsPerSecond, r.requests, r.errors, r.latencyP50Ms, r.latencyP99Ms,
        r.latencyMaxMs);
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (seconds <= 0) seconds = 20;

    ServerProcess service;
    if (!service.Start()) {
        std::fprintf(stderr, "tesvo-server did not start\n");
        return 1;
    }
    // One signed-in player, with a score so that the ranking is not empty.
    httplib::Client client("127.0.0.1", service.port());
    auto signIn = client.Post(
        "/webgame/register.php",
        SignedBody({{"login", "bench"}, {"password", TestAccountPassword()}, {"name", "bench"}},
                   TestSignKey()),
        "application/x-www-form-urlencoded");
    if (!signIn || signIn->get_header_value("Set-Cookie").empty()) {
        std::fprintf(stderr, "could not register the bench player\n");
        return 1;
    }
    std::string setCookie = signIn->get_header_value("Set-Cookie");
    std::string cookie = setCookie.substr(0, setCookie.find(';'));
    client.Post("/webgame/rank_set.php", {{"Cookie", cookie}},
                SignedBody({{"score", "85"}}, TestSignKey()), "application/x-www-form-urlencoded");

    std::string scriptPath = service.directory() + "/mix.lua";
    std::ofstream(scriptPath) << "COOKIE = " << LuaQuote(cookie) << "\nBODY = "
                              << LuaQuote(SignedBody({{"value", "1_3_4_40_120_85_1_2_0_5000"}},
                                                     TestSignKey()))
                              << "\n"
                              << kMixScript;

    // The anchor: the same library serving a file of a ranking reply's size from disk.
    std::string staticDir = service.directory() + "/static";
    std::filesystem::create_directories(staticDir);
    std::ofstream(staticDir + "/rank.json") << std::string(600, 'r');
    httplib::Server anchor;
    anchor.set_tcp_nodelay(true);
    anchor.set_mount_point("/static", staticDir);
    int anchorPort = anchor.bind_to_any_port("127.0.0.1");
    std::thread anchorThread([&anchor] { anchor.listen_after_bind(); });

    WrkResult ours =
        RunWrk(service.baseURL() + "/webgame/rank.php", kConnections, seconds, scriptPath);
    WrkResult static_ =
        RunWrk("http://127.0.0.1:" + std::to_string(anchorPort) + "/static/rank.json", kConnections,
               seconds, "");
    anchor.stop();
    anchorThread.join();

    // For comparison only: the same file server with Nagle left on, as the library's build
    // has it, to show what the stall looks like on this machine.
    httplib::Server nagle;
    nagle.set_tcp_nodelay(false);
    nagle.set_mount_point("/static", staticDir);
    int naglePort = nagle.bind_to_any_port("127.0.0.1");
    std::thread nagleThread([&nagle] { nagle.listen_after_bind(); });
    WrkResult withNagle =
        RunWrk("http://127.0.0.1:" + std::to_string(naglePort) + "/static/rank.json", kConnections,
               seconds < 5 ? seconds : 5, "");
    nagle.stop();
    nagleThread.join();

    // The same load on two servers sharing one PostgreSQL database.
    PostgresLoadResult shared = RunPostgresLoad(kConnections, seconds, kMixScript);

    if (!ours.ran || !static_.ran) {
        std::fprintf(stderr, "wrk did not run:\n%s\n%s\n", ours.report.c_str(),
                     static_.report.c_str());
        return 1;
    }
    std::printf("%s\n%s\n", ours.report.c_str(), static_.report.c_str());
    Print("ours (rank.php + value_set.php)", ours);
    Print("anchor (static file)", static_);
    if (withNagle.ran) Print("static file with Nagle on (comparison only)", withNagle);
    if (shared.ran) {
        Print("PostgreSQL, first of two servers", shared.first);
        Print("PostgreSQL, second of two servers", shared.second);
        std::printf("PostgreSQL, two servers together: %.0f req/s, %ld errors\n",
                    shared.requestsPerSecond, shared.errors);
    } else {
        std::printf("PostgreSQL run skipped: %s\n", shared.whyNot.c_str());
    }
    bool stalled = ours.latencyP50Ms >= 40.0;
    std::printf("Nagle stall: %s (p50 %.3f ms; a stalled reply waits about 40 ms)\n",
                stalled ? "PRESENT" : "none", ours.latencyP50Ms);
    bool failed = ours.errors != 0 || static_.errors != 0 || shared.errors != 0;
    int status = (!failed && !stalled) ? 0 : 1;
    if (failed) std::printf("ERRORS during the load\n");
    std::printf("ratio server ours/static = %.3f (ours %.0f req/s, anchor %.0f req/s)\n",
                ours.requestsPerSecond / static_.requestsPerSecond, ours.requestsPerSecond,
                static_.requestsPerSecond);
    return status;
}
