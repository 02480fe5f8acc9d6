#include "bench/server_load/ScaleRun.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/server_load/BenchServer.h"
#include "bench/server_load/MixScript.h"
#include "bench/server_load/NginxProcess.h"
#include "bench/server_load/PlayerFill.h"
#include "bench/server_load/ScaleLatency.h"

namespace {

const char kClusterScript[] = TESVO_SOURCE_DIR "/tests/server/postgres_cluster.sh";
// Room in the database's own cache for a million players, their sessions and indexes; durable
// as a deployment's must be (the test cluster turns syncing off, these come after and win):
// every acknowledged write is synced to the disk before its answer.
const char kClusterSettings[] =
    "TESVO_PG_SETTINGS='-c shared_buffers=1GB -c fsync=on -c synchronous_commit=on "
    "-c full_page_writes=on' ";

// Cores of their own on a machine of at least 15. The servers are what the deployment
// multiplies, so each has one core and is the part that runs out; the front and the database
// are shared by all three and get what three servers' load needs: a request costs the
// database about as much as it costs a server, and nginx about half that.
const char kNginxCores[] = "0-2";
const int kNginxWorkers = 3;
const char kPostgresCores[] = "3-8";
const char* const kServerCores[] = {"9", "10", "11"};
const char kWrkCores[] = "12-14";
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
    if (std::system(make.c_str()) != 0) {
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
        NginxProcess front(prefix, Pin(kNginxCores));
        if (!front.Start([&](int port) {
                return FrontConfig(prefix, port, certificate, key, upstreams, kNginxWorkers);
            })) {
            result.whyNot = "nginx did not start as the front";
            return;
        }
        std::vector<std::string> cookies =
            SignInPlayers(servers[0]->port(), players, kPlayingAtOnce);
        std::string script = prefix + "/mix.lua";
        if (!WriteMixScript(script, cookies)) {
            result.whyNot = "no player could sign in";
            return;
        }
        result.servers[count - 1] =
            RunWrk("https://127.0.0.1:" + std::to_string(front.port()) + "/webgame/rank.php",
                   kConnections, seconds, script, Pin(kWrkCores));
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
    std::string start = std::string(kClusterSettings) +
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
