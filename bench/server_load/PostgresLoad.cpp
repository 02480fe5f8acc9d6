/*
 * Measures two server processes sharing one PostgreSQL database while wrk loads both at once, and
 * adds up their figures. It uses the test database server already configured, or else starts a
 * temporary cluster and points the test helpers at it through an environment variable. One player
 * is registered through the first server, and its cookie is used against both. A failure at any
 * stage comes back as a reason in the result.
 */
#include "bench/server_load/PostgresLoad.h"

#include <httplib.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/StoreLocation.h"
#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestDatabase.h"

namespace {

const char kClusterScript[] = TESVO_SOURCE_DIR "/tests/server/postgres_cluster.sh";

std::string LuaQuote(const std::string& text) {
    return "[==[" + text + "]==]";
}

// Registers the bench player through `server`; its cookie, or empty.
std::string SignIn(const ServerProcess& server) {
    httplib::Client client("127.0.0.1", server.port());
    auto reply = client.Post(
        "/webgame/register.php",
        SignedBody({{"login", "bench"}, {"password", TestAccountPassword()}, {"name", "bench"}},
                   TestSignKey()),
        "application/x-www-form-urlencoded");
    if (!reply) return std::string();
    std::string setCookie = reply->get_header_value("Set-Cookie");
    // Keeps only the name and value: "sid=abc; Path=/" becomes "sid=abc". A reply without the
    // header gives an empty cookie, which the caller takes as a failed registration.
    std::string cookie = setCookie.substr(0, setCookie.find(';'));
    client.Post("/webgame/rank_set.php", {{"Cookie", cookie}},
                SignedBody({{"score", "85"}}, TestSignKey()), "application/x-www-form-urlencoded");
    return cookie;
}

PostgresLoadResult LoadTwoServers(int connections, int seconds, const std::string& mixScript) {
    PostgresLoadResult result;
    ServerProcess first;
    // Given the first server's database, so that both work on the same rows.
    ServerProcess second(first.databasePath());
    if (!IsPostgresLocation(first.databasePath()) || !first.Start() || !second.Start()) {
        result.whyNot = "the two servers did not start on PostgreSQL";
        return result;
    }
    std::string cookie = SignIn(first);
    if (cookie.empty()) {
        result.whyNot = "could not register the bench player";
        return result;
    }
    std::string scriptPath = first.directory() + "/mix.lua";
    // The globals come before the script text so that its top-level code can already use them. The
    // temporary stream closes at the end of this statement, so the file is complete before wrk
    // reads it.
    std::ofstream(scriptPath) << "COOKIE = " << LuaQuote(cookie) << "\nBODY = "
                              << LuaQuote(SignedBody({{"value", "1_3_4_40_120_85_1_2_0_5000"}},
                                                     TestSignKey()))
                              << "\n"
                              << mixScript;
    // An odd count loses nothing: 101 connections split into 50 here and 51 on the second server.
    int half = connections / 2;
    // The thread captures locals by reference and writes only result.second, while this thread
    // writes result.first. The join must therefore come before the results are combined or the
    // function returns.
    std::thread other([&] {
        result.second =
            RunWrk(second.baseURL() + "/webgame/rank.php", connections - half, seconds, scriptPath);
    });
    result.first = RunWrk(first.baseURL() + "/webgame/rank.php", half, seconds, scriptPath);
    other.join();
    result.ran = result.first.ran && result.second.ran;
    if (!result.ran) result.whyNot = "wrk did not run:\n" + result.first.report;
    // The rates can be added because both loads run side by side for the same number of seconds.
    result.requestsPerSecond = result.first.requestsPerSecond + result.second.requestsPerSecond;
    result.errors = result.first.errors + result.second.errors;
    return result;
}

}  // namespace

PostgresLoadResult RunPostgresLoad(int connections, int seconds, const std::string& mixScript) {
    if (!TestPostgresServer().empty()) return LoadTwoServers(connections, seconds, mixScript);

    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/tesvo-bench-pg-XXXXXX";
    PostgresLoadResult result;
    if (!mkdtemp(pattern)) {
        result.whyNot = "no temporary directory";
        return result;
    }
    std::string state = pattern;
    std::string start = std::string(kClusterScript) + " start '" + state + "'";
    if (std::system(start.c_str()) == 0) {
        // Set before asking again, so that the helper can now find the new cluster's address.
        setenv("TESVO_TEST_DB_FILE", (state + "/uri").c_str(), 1);
        if (TestPostgresServer().empty()) {
            result.whyNot = "no PostgreSQL server could be started";
        } else {
            result = LoadTwoServers(connections, seconds, mixScript);
        }
        // By now LoadTwoServers has returned and its server objects are gone, so the cluster is
        // not stopped under them.
        unsetenv("TESVO_TEST_DB_FILE");
    } else {
        result.whyNot = "the cluster script failed";
    }
    // Runs after a failed start too, to end whatever that start left running. The directory is
    // removed only afterwards, as it holds the state the stop command is given.
    std::string stop = std::string(kClusterScript) + " stop '" + state + "' >/dev/null";
    if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "the test cluster did not stop\n");
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
    return result;
}
