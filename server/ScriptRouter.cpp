/*
 * Keeps the handlers in a map ordered by path and then method, so that one search finds an exact
 * pair and a second one tells whether the path exists at all.
 */
#include "server/ScriptRouter.h"

void ScriptRouter::Add(const std::string& method, const std::string& path, StoreUse use,
                       Handler handler) {
    entries_[{path, method}] = Entry{use, std::move(handler)};
}

const ScriptRouter::Handler* ScriptRouter::Find(const std::string& method, const std::string& path,
                                                bool& pathKnown) const {
    auto found = entries_.find({path, method});
    if (found != entries_.end()) {
        pathKnown = true;
        return &found->second.handler;
    }
    // An empty method sorts before the others, so this finds the path's first entry: with only
    // POST /a registered, GET /a sets `pathKnown` to true.
    auto first = entries_.lower_bound({path, std::string()});
    pathKnown = first != entries_.end() && first->first.first == path;
    return nullptr;
}

bool ScriptRouter::Writes(const std::string& method, const std::string& path) const {
    auto found = entries_.find({path, method});
    return found != entries_.end() && found->second.use == StoreUse::Writes;
}

std::vector<ScriptRouter::Route> ScriptRouter::Routes() const {
    std::vector<Route> routes;
    for (const auto& [key, entry] : entries_) routes.push_back({key.second, key.first, entry.use});
    return routes;
}
