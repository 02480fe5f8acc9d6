// The service's log: a line for every request with what an operator filters by, a line for
// every security event with the address and login (never the password), time and level on
// every line, and a log file that SIGHUP opens anew after a rotation.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"

namespace {

// Parses each line by itself. A line that is not JSON fails the test but still takes an entry, and
// reading goes on, so one bad line does not hide the rest.
std::vector<Json::Value> LogLines(const std::string& path) {
    std::vector<Json::Value> lines;
    std::ifstream file(path);
    std::string text;
    Json::CharReaderBuilder builder;
    while (std::getline(file, text)) {
        Json::Value line;
        std::istringstream in(text);
        EXPECT_TRUE(Json::parseFromStream(builder, in, &line, nullptr)) << text;
        lines.push_back(line);
    }
    return lines;
}

// The raw text serves the failure messages and the search for secrets, which must find them in
// whatever field they might stand.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines of `event`, in order.
std::vector<Json::Value> Events(const std::vector<Json::Value>& lines, const std::string& event) {
    std::vector<Json::Value> found;
    for (const Json::Value& line : lines) {
        // A line without "event" reads as an empty string and so does not match a named event.
        if (line["event"].asString() == event) found.push_back(line);
    }
    return found;
}

// The calls run strictly one after another, so the order of the log lines is fixed and can be
// compared by index.
TEST(ServiceLogTest, EveryRequestAndSecurityEventHasALineWithItsFields) {
    ServerProcess server;
    const std::string logPath = server.directory() + "/service.log";
    server.extraArguments = {"--log", logPath, "--instance", "test-1"};
    ASSERT_TRUE(server.Start());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);
    ServiceClient guesser(server.port());
    // Three ways to fail a sign-in, each with its own code: 2 for a wrong password, 3 for an
    // unknown login, 1 for a bad signature. The same codes are expected in the log below.
    EXPECT_EQ(guesser.Post("login.php", {{"login", "alice"}, {"password", "wrong-guess"}}), 2);
    EXPECT_EQ(guesser.Post("login.php", {{"login", "nobody"}, {"password", "x"}}), 3);
    // PostRaw takes the body as written, so the forged sign reaches the server.
    EXPECT_EQ(guesser.PostRaw("login.php", "login=YWxpY2U=&password=eA==&sign=forged"), 1);
    EXPECT_EQ(alice.Get("logout.php"), 0);
    httplib::Client plain("127.0.0.1", server.port());
    auto missing = plain.Get("/webgame/nothing.php");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    // The log is read only after the server has exited, when no more lines can be added.
    EXPECT_EQ(server.Stop(), 0);

    const std::vector<Json::Value> lines = LogLines(logPath);
    for (const Json::Value& line : lines) {
        EXPECT_TRUE(line["time"].isString() && line["time"].asString().size() == 24) << line;
        EXPECT_TRUE(line["level"].isString()) << line;
        EXPECT_TRUE(line["event"].isString()) << line;
    }
    const std::vector<Json::Value> requests = Events(lines, "request");
    // `code` is a JSON value and not an int, so that the last row can expect null: a path without
    // a script has no reply code to log.
    struct Expected {
        const char* method;
        const char* path;
        int status;
        Json::Value code;
    };
    // One row for each call above, in order. A refused sign-in still has status 200; only its code
    // tells it from a success.
    const std::vector<Expected> expected = {
        {"POST", "/webgame/register.php", 200, 0},
        {"POST", "/webgame/login.php", 200, 2},
        {"POST", "/webgame/login.php", 200, 3},
        {"POST", "/webgame/login.php", 200, 1},
        {"GET", "/webgame/logout.php", 200, 0},
        {"GET", "/webgame/nothing.php", 404, Json::Value()},
    };
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(requests.size(), expected.size()) << ReadAll(logPath);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(requests[i].toStyledString());
        EXPECT_EQ(requests[i]["level"].asString(), "info");
        EXPECT_EQ(requests[i]["instance"].asString(), "test-1");
        EXPECT_EQ(requests[i]["method"].asString(), expected[i].method);
        EXPECT_EQ(requests[i]["path"].asString(), expected[i].path);
        EXPECT_EQ(requests[i]["status"].asInt(), expected[i].status);
        EXPECT_EQ(requests[i]["code"], expected[i].code);
        // A whole number of milliseconds may parse as an integer, so both kinds are accepted.
        EXPECT_TRUE(requests[i]["latency_ms"].isDouble() || requests[i]["latency_ms"].isInt());
        EXPECT_GE(requests[i]["latency_ms"].asDouble(), 0.0);
        EXPECT_EQ(requests[i]["client"].asString(), "127.0.0.1");
    }

    // Event, login (empty: none known).
    const std::vector<std::pair<std::string, std::string>> security = {
        {"registration", "alice"},   {"session_start", "alice"}, {"sign_in_failed", "alice"},
        {"unknown_login", "nobody"}, {"bad_signature", ""},      {"session_end", "alice"},
    };
    // The single Register call accounts for both "registration" and "session_start", as
    // registering also signs in.
    for (const auto& event : security) {
        SCOPED_TRACE(event.first);
        const std::vector<Json::Value> found = Events(lines, event.first);
        // Exactly one of each: a "session_start" for one of the three failed sign-ins would make
        // two and fail here.
        ASSERT_EQ(found.size(), 1u) << ReadAll(logPath);
        EXPECT_EQ(found[0]["client"].asString(), "127.0.0.1");
        // A missing or null login reads as an empty string, which is what the bad signature
        // expects.
        EXPECT_EQ(found[0]["login"].asString(), event.second);
        EXPECT_TRUE(found[0]["time"].isString());
    }
    const std::string text = ReadAll(logPath);
    EXPECT_EQ(text.find("wrong-guess"), std::string::npos) << "a password is never logged";
    EXPECT_EQ(text.find(TestAccountPassword()), std::string::npos);
    EXPECT_EQ(text.find(TestSignKey()), std::string::npos);
}

TEST(ServiceLogTest, SighupOpensTheLogFileAgainAfterARotation) {
    ServerProcess server;
    const std::string logPath = server.directory() + "/service.log";
    server.extraArguments = {"--log", logPath};
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.port());
    ASSERT_TRUE(client.Get("/webgame/ping"));
    // A rename does not disturb an open descriptor: the server goes on writing to the moved file
    // until the signal makes it open the path anew.
    std::filesystem::rename(logPath, logPath + ".1");
    ASSERT_EQ(kill(server.pid(), SIGHUP), 0);
    // The next line written after the signal goes to the new file; the signal itself is not
    // synchronous with the request, so ask until one arrives.
    for (int i = 0; i < 100 && !std::filesystem::exists(logPath); ++i) {
        // Each ping gives the server a request to log. With 100 rounds of 20 ms the wait is
        // bounded at about two seconds plus the requests.
        ASSERT_TRUE(client.Get("/webgame/ping"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Asked before Stop, which clears the pid and would make the answer false in any case.
    EXPECT_TRUE(server.Running()) << "SIGHUP does not end the server";
    EXPECT_EQ(server.Stop(), 0);
    // The ping before the rename must be in the moved file and a later one in the new file.
    // LogLines also checks that every line in both is whole JSON.
    EXPECT_EQ(Events(LogLines(logPath + ".1"), "request").size() >= 1, true);
    EXPECT_GE(Events(LogLines(logPath), "request").size(), 1u) << ReadAll(logPath);
}

}  // namespace
