#pragma once
// ScriptRouter: which handler answers a method and path, and whether it may write to the
// store. Filled once before the server starts, then only read, so lookups need no lock.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/HttpExchange.h"

// What a script does with the store. One that writes may wait for the store's lock or for
// the disk's sync, so the HTTP layer can answer it aside from the reads.
enum class StoreUse { Reads, Writes };

class ScriptRouter {
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply&)>;

    struct Route {
        std::string method;
        std::string path;
        StoreUse use;
    };

    // A GET says whether it writes (signing out ends a session, a chat fetch drops what it
    // delivered); a POST always may.
    void Get(const std::string& path, StoreUse use, Handler handler) {
        Add("GET", path, use, std::move(handler));
    }
    void Post(const std::string& path, Handler handler) {
        Add("POST", path, StoreUse::Writes, std::move(handler));
    }

    // Null when nothing is registered for the pair. `pathKnown` tells a wrong method on a
    // known path (405) from an unknown path (404).
    const Handler* Find(const std::string& method, const std::string& path, bool& pathKnown) const;
    // Whether the script for the pair may write; false for an unknown pair (answered at once).
    bool Writes(const std::string& method, const std::string& path) const;
    // Every route, ordered by path, then method.
    std::vector<Route> Routes() const;

private:
    struct Entry {
        StoreUse use;
        Handler handler;
    };
    void Add(const std::string& method, const std::string& path, StoreUse use, Handler handler);

    std::map<std::pair<std::string, std::string>, Entry> entries_;  // (path, method)
};
