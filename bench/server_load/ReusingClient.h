#pragma once
// ReusingClient: game calls through the front as the game's client makes them, each call a
// libcurl handle of its own, every game (a thread) sharing its connections and TLS sessions
// among its calls through one libcurl share, as the game's transport does; or, to compare,
// sharing only the TLS sessions (a connection the front closed between two calls: a resumed
// handshake a call) or nothing (a full handshake a call).

#include <string>

struct ReusingClientResult {
    long calls = 0, failed = 0;
    double seconds = 0;
};

enum class ClientReuse { ConnectionsAndSessions, SessionsOnly, Nothing };

// `games` threads call GET `url` with `cookie` for `seconds`; every reply must be 200. The
// threads run on cores firstCore..lastCore, or anywhere when firstCore is negative.
ReusingClientResult RunReusingClient(const std::string& url, const std::string& caFile,
                                     const std::string& cookie, int games, double seconds,
                                     ClientReuse reuse, int firstCore, int lastCore);
