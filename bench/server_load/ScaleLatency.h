#pragma once
// ScaleLatency: what one player waits for the calls whose cost could grow with the number
// of players: sign-in, the ranking and the friend list, each called `calls` times in a row
// on one kept-alive connection. Sign-ins go to distinct filled players ("p1" ... "pN") from
// distinct player addresses (X-Real-IP, honoured from the loopback proxy), so no per-address
// or per-login limit is what is measured.

#include <string>
#include <vector>

struct CallLatency {
    double p50Ms = 0, p99Ms = 0;
    int calls = 0, failed = 0;
};

struct ScaleLatency {
    CallLatency signIn, ranking, friends;
    std::vector<std::string> cookies;  // of the players signed in
};

ScaleLatency MeasureScaleLatency(int port, int players, int calls);

// Signs in `count` filled players from distinct addresses; their cookies.
std::vector<std::string> SignInPlayers(int port, int players, int count);

// Signs in filled player "pN" (`player` = N); its cookie, or empty.
std::string SignInPlayer(int port, int player);

// GET `path` `calls` times for each of `cookies`, the players taking turns call by call on one
// kept-alive connection, so that each meets the same machine; one result each. A reply other
// than {"code":0...} counts as failed.
std::vector<CallLatency> TimeInTurns(int port, const std::string& path,
                                     const std::vector<std::string>& cookies, int calls);
