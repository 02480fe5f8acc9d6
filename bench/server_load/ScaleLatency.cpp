/*
 * Times signed requests to a running server, one at a time over a client kept open between calls.
 * Sign-ins come first, since the cookies they return are what the ranking and friends calls send.
 * Each sign-in names a chosen player and a separate made-up address in X-Real-IP, and each reply
 * is judged by Answered. Failed calls are counted, and their times still enter the percentiles.
 */
#include "bench/server_load/ScaleLatency.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"

namespace {

std::string PlayerAddress(int i) {
    // Spells the low 24 bits as 10.x.y.z: 50000 becomes 10.0.195.80.
    return "10." + std::to_string((i >> 16) & 255) + "." + std::to_string((i >> 8) & 255) + "." +
           std::to_string(i & 255);
}

// The k-th of `count` players spread over the whole fill, so that both ends are touched.
int SpreadPlayer(int k, int count, int players) {
    // Unless `count` is a multiple of 7919, each k gets a different slot, in scattered order. With
    // count = 100 and players = 10000, k = 1 gives slot 19 and player 1901. The result stays
    // within 1 to `players`; with fewer players than `count`, some repeat.
    return 1 + static_cast<int>((static_cast<long long>(k) * 7919 % count) * players / count);
}

// Fills `result`'s calls and percentiles from the calls' times.
void SetPercentiles(std::vector<double>& ms, CallLatency& result) {
    std::sort(ms.begin(), ms.end());
    result.calls = static_cast<int>(ms.size());
    if (!ms.empty()) {
        // Indexes into the sorted times: of 1000 calls, p50 is entry 500 and p99 entry 990,
        // counting from 0. With no calls the fields keep their initial values.
        result.p50Ms = ms[ms.size() / 2];
        result.p99Ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}

double MillisecondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
        .count();
}

CallLatency Time(int calls, const std::function<bool(int)>& call) {
    std::vector<double> ms;
    CallLatency result;
    for (int i = 0; i < calls; ++i) {
        auto began = std::chrono::steady_clock::now();
        bool ok = call(i);
        ms.push_back(MillisecondsSince(began));
        result.failed += !ok;
    }
    SetPercentiles(ms, result);
    return result;
}

bool Answered(const httplib::Result& reply) {
    // HTTP 200 alone is not enough, as the body must carry code 0 too. `reply` is tested first
    // because it holds no response when the request itself failed.
    return reply && reply->status == 200 && reply->body.find("\"code\":0") != std::string::npos;
}

std::string SignIn(httplib::Client& client, int player, int from, bool& ok) {
    std::string login = "p" + std::to_string(player);
    auto reply = client.Post(
        "/webgame/login.php", {{"X-Real-IP", PlayerAddress(from)}},
        SignedBody({{"login", login}, {"password", TestAccountPassword()}}, TestSignKey()),
        "application/x-www-form-urlencoded");
    ok = Answered(reply);
    if (!ok) return std::string();
    std::string setCookie = reply->get_header_value("Set-Cookie");
    // Keeps only the name and value: "a=b; Path=/" becomes "a=b". Without a semicolon, the whole
    // header is kept.
    return setCookie.substr(0, setCookie.find(';'));
}

}  // namespace

std::vector<std::string> SignInPlayers(int port, int players, int count) {
    httplib::Client client("127.0.0.1", port);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(true);
    std::vector<std::string> cookies;
    for (int k = 0; k < count; ++k) {
        bool ok = false;
        // Offset 50000 keeps these addresses apart from those of MeasureScaleLatency, which count
        // from 0, for up to 50000 calls there. Failed sign-ins are dropped, so the list may be
        // shorter than `count`.
        std::string cookie = SignIn(client, SpreadPlayer(k, count, players), 50000 + k, ok);
        if (ok) cookies.push_back(cookie);
    }
    return cookies;
}

ScaleLatency MeasureScaleLatency(int port, int players, int calls) {
    httplib::Client client("127.0.0.1", port);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(true);
    ScaleLatency result;
    result.signIn = Time(calls, [&](int i) {
        bool ok = false;
        std::string cookie = SignIn(client, SpreadPlayer(i, calls, players), i, ok);
        if (ok) result.cookies.push_back(cookie);
        return ok;
    });
    // Without a cookie the modulo below would divide by zero; ranking and friends then keep their
    // initial values.
    if (result.cookies.empty()) return result;
    auto get = [&](const char* path) {
        // `path` is captured by value because the returned lambda outlives this parameter.
        return [&, path](int i) {
            const std::string& cookie = result.cookies[i % result.cookies.size()];
            return Answered(client.Get(path, {{"Cookie", cookie}}));
        };
    };
    result.ranking = Time(calls, get("/webgame/rank.php"));
    result.friends = Time(calls, get("/webgame/friends.php"));
    return result;
}

std::string SignInPlayer(int port, int player) {
    httplib::Client client("127.0.0.1", port);
    bool ok = false;
    // Addresses 60000 to 60999, clear of SignInPlayers' range up to 10000 sign-ins. The result is
    // empty on failure.
    return SignIn(client, player, 60000 + player % 1000, ok);
}

std::vector<CallLatency> TimeInTurns(int port, const std::string& path,
                                     const std::vector<std::string>& cookies, int calls) {
    httplib::Client client("127.0.0.1", port);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(true);
    std::vector<std::vector<double>> ms(cookies.size());
    std::vector<CallLatency> results(cookies.size());
    for (int i = 0; i < calls; ++i) {
        // Taking turns spreads any drift in the machine's load over all cookies alike, so their
        // percentiles can be compared. Each cookie gets `calls` requests, and results keep the
        // order of `cookies`.
        for (size_t who = 0; who < cookies.size(); ++who) {
            auto began = std::chrono::steady_clock::now();
            bool ok = Answered(client.Get(path, {{"Cookie", cookies[who]}}));
            ms[who].push_back(MillisecondsSince(began));
            results[who].failed += !ok;
        }
    }
    for (size_t who = 0; who < cookies.size(); ++who) SetPercentiles(ms[who], results[who]);
    return results;
}
