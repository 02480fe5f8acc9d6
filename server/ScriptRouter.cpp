/*
 * Keeps handlers in a map sorted by path, then method, so that one path's methods lie side by
 * side.
 */
#include "server/ScriptRouter.h"

void ScriptRouter::Add(const std::string& method, const std::string& path, Handler handler) {
    handlers_[{path, method}] = std::move(handler);
}

const ScriptRouter::Handler* ScriptRouter::Find(const std::string& method, const std::string& path,
                                                bool& pathKnown) const {
    auto found = handlers_.find({path, method});
    if (found != handlers_.end()) {
        pathKnown = true;
        return &found->second;
    }
    // An empty method sorts before any other, so this lands on the path's first entry if there is
    // one.
    auto first = handlers_.lower_bound({path, std::string()});
    pathKnown = first != handlers_.end() && first->first.first == path;
    return nullptr;
}
