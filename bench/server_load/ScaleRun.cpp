#include "bench/server_load/ScaleRun.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/server_load/BenchServer.h"
#include "bench/server_load/HaproxyProcess.h"
#include "bench/server_load/MixScript.h"
#include "bench/server_load/PlayerFill.h"
#include "bench/server_load/ProcessCpu.h"
#include "bench/server_load/ReusingClient.h"
#include "bench/server_load/ScaleLatency.h"

namespace {

const char kClusterScript[] = TESVO_SOURCE_DIR "/tests/server/postgres_cluster.sh";

// Cores of their own on a machine of at least 15. The servers are what the deployment
// multiplies, so each has one core and is the part that runs out; the front and the database
// are shared by all three and get what three servers' load needs: a request costs the
// database about as much as it costs a server, and the front (HAProxy: TLS and proxying)
// about half that.
const char kFrontCores[] = "0-2";
const int kFrontThreads = 3;
const char kPostgresCores[] = "3-8";
const char* const kServerCores[] = {"9", "10", "11"};
const char kWrkCores[] = "12-14";
const int kFirstClientCore = 12, kLastClientCore = 14;
// Games calling at once in the front's cost, and how long each way is measured.
const int kGames = 16;
const double kCostSeconds = 5;
const int kConnections = 64;
// Players signed in and playing at once: enough that two requests rarely touch one account.
const int kPlayingAtOnce = 1000;

// Pinning needs the cores; on a smaller machine everything shares them.
std::string Pin(const char* cores) {
    return sysconf(_SC_NPROCESSORS_ONLN) >= 15 ? cores : "";
}

// A fresh database on the cluster; its URI, or empty.
std::string NewDatabase(const std::string& adminUri) {
    PGconn* conn = PQconnectdb(adminUri.c_str());
    PGresult* result = PQexec(conn, "CREATE DATABASE scale");
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    PQfinish(conn);
    return ok ? adminUri.substr(0, adminUri.rfind('/')) + "/scale" : std::string();
}

// CPU seconds of the whole front (HAProxy's master and worker) so far.
double FrontCpu(const HaproxyProcess& front) {
    return ProcessTreeCpuSeconds(front.pid());
}

FrontCost Cost(double cpuSeconds, long calls, long failed) {
    FrontCost cost;
    cost.calls = calls;
    cost.failed = failed;
    cost.microsecondsPerCall = calls > 0 ? cpuSeconds * 1e6 / static_cast<double>(calls) : 0;
    return cost;
}

// The front's cost per call of the ways a client can call, with three servers behind it.
void MeasureFrontCost(ScaleResult& result, const HaproxyProcess& front,
                      const std::string& directory, const std::string& certificate,
                      const std::string& cookie) {
    std::string url = "https://127.0.0.1:" + std::to_string(front.port()) + "/webgame/rank.php";
    std::string script = directory + "/front_rank.lua";
    std::ofstream(script) << "wrk.headers[\"Cookie\"] = [==[" << cookie << "]==]\n";
    double before = FrontCpu(front);
    WrkResult kept = RunWrk(url, kGames, static_cast<int>(kCostSeconds), script, Pin(kWrkCores));
    result.keptAlive = Cost(FrontCpu(front) - before, kept.requests, kept.errors);
    const bool pin = !Pin(kWrkCores).empty();
    struct Way {
        ClientReuse reuse;
        FrontCost* into;
    } ways[] = {{ClientReuse::ConnectionsAndSessions, &result.reusing},
                {ClientReuse::SessionsOnly, &result.resumed},
                {ClientReuse::Nothing, &result.fullHandshake}};
    for (const Way& way : ways) {
        before = FrontCpu(front);
        ReusingClientResult calls =
            RunReusingClient(url, certificate, cookie, kGames, kCostSeconds, way.reuse,
                             pin ? kFirstClientCore : -1, kLastClientCore);
        *way.into = Cost(FrontCpu(front) - before, calls.calls, calls.failed);
    }
}

void Measure(ScaleResult& result, const std::string& directory, const std::string& database,
             int players, int seconds) {
    std::string fail;
    if (!RegisterBenchPlayer(database)) {
        result.whyNot = "no server started on the cluster";
        return;
    }
    auto began = std::chrono::steady_clock::now();
    if (!FillPostgresPlayers(database, players, StoredPasswordRecord(database, "bench"), fail)) {
        result.whyNot = "filling PostgreSQL failed: " + fail;
        return;
    }
    result.fillSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::string certificate = directory + "/cert.pem", key = directory + "/key.pem";
    std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes "
        "-days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + certificate + "' 2>/dev/null";
    std::string pem = directory + "/front.pem";
    if (std::system(make.c_str()) != 0 ||
        std::system(("cat '" + certificate + "' '" + key + "' > '" + pem + "'").c_str()) != 0) {
        result.whyNot = "openssl could not make a certificate";
        return;
    }
    for (int count = 1; count <= 3; ++count) {
        std::vector<std::unique_ptr<BenchServer>> servers;
        std::string upstreams;
        for (int i = 0; i < count; ++i) {
            servers.push_back(std::make_unique<BenchServer>(database, Pin(kServerCores[i])));
            if (!servers.back()->Start()) {
                result.whyNot = "a server did not start";
                return;
            }
            upstreams += servers.back()->address() + " ";
        }
        std::string prefix = directory + "/front" + std::to_string(count);
        std::system(("mkdir -p '" + prefix + "'").c_str());
        HaproxyProcess front(prefix, Pin(kFrontCores));
        if (!front.Start(upstreams, kFrontThreads, count, pem)) {
            result.whyNot = "HAProxy did not start as the front, or a server never came up in it";
            return;
        }
        std::vector<std::string> cookies =
            SignInPlayers(servers[0]->port(), players, kPlayingAtOnce);
        std::string script = prefix + "/mix.lua";
        if (!WriteMixScript(script, cookies)) {
            result.whyNot = "no player could sign in";
            return;
        }
        double cpuBefore = FrontCpu(front);
        result.servers[count - 1] =
            RunWrk("https://127.0.0.1:" + std::to_string(front.port()) + "/webgame/rank.php",
                   kConnections, seconds, script, Pin(kWrkCores));
        const WrkResult& run = result.servers[count - 1];
        if (run.requests > 0) {
            result.frontMicrosecondsPerRequest[count - 1] =
                (FrontCpu(front) - cpuBefore) * 1e6 / static_cast<double>(run.requests);
        }
        if (count == 3) MeasureFrontCost(result, front, prefix, certificate, cookies[0]);
    }
    result.ran = result.servers[0].ran && result.servers[1].ran && result.servers[2].ran;
    if (!result.ran) result.whyNot = "wrk did not run:\n" + result.servers[0].report;
}

}  // namespace

ScaleResult RunScale(const std::string& directory, int players, int seconds) {
    ScaleResult result;
    result.comparable = sysconf(_SC_NPROCESSORS_ONLN) >= 15;
    std::string state = directory + "/pg";
    std::string pin = Pin(kPostgresCores);
    // Room in the database's own cache for a million players, their sessions and indexes;
    // and durable, as a deployment's database is (the test cluster's script turns it off),
    // unless TESVO_BENCH_FSYNC=off asks for the comparison without.
    const char* fsync = std::getenv("TESVO_BENCH_FSYNC");
    result.durable = !(fsync && std::string(fsync) == "off");
    std::string settings = result.durable
                               ? "-c shared_buffers=1GB -c fsync=on -c synchronous_commit=on "
                                 "-c full_page_writes=on"
                               : "-c shared_buffers=1GB";
    std::string start = "TESVO_PG_SETTINGS='" + settings + "' " +
                        (pin.empty() ? std::string() : "taskset -c " + pin + " ") + kClusterScript +
                        " start '" + state + "' >/dev/null";
    if (std::system(start.c_str()) != 0) {
        result.whyNot = "the cluster script failed";
        return result;
    }
    std::ifstream uriFile(state + "/uri");
    std::string adminUri;
    std::getline(uriFile, adminUri);
    if (adminUri.empty()) {
        result.whyNot = "no PostgreSQL server could be started";
    } else {
        std::string database = NewDatabase(adminUri);
        if (database.empty()) {
            result.whyNot = "could not make the database";
        } else {
            Measure(result, directory, database, players, seconds);
        }
    }
    std::string stop = std::string(kClusterScript) + " stop '" + state + "' >/dev/null";
    if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "the test cluster did not stop\n");
    return result;
}
