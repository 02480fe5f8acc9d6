#pragma once
// ScriptRouter: which handler answers a method and path. Filled once before the server
// starts, then only read, so lookups need no lock.

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "server/HttpExchange.h"

class ScriptRouter {
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply&)>;

    void Get(const std::string& path, Handler handler) { Add("GET", path, std::move(handler)); }
    void Post(const std::string& path, Handler handler) { Add("POST", path, std::move(handler)); }

    // Null when nothing is registered for the pair. `pathKnown` tells a wrong method on a
    // known path (405) from an unknown path (404).
    const Handler* Find(const std::string& method, const std::string& path, bool& pathKnown) const;

private:
    void Add(const std::string& method, const std::string& path, Handler handler);

    std::map<std::pair<std::string, std::string>, Handler> handlers_;  // (path, method)
};
