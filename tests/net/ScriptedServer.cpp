/*
 * Runs an httplib server on its own thread and answers from a table that the test fills in. Each
 * request under /webgame/ passes through Handle, which records it and then looks up the canned
 * answer by script name. The test and the server's threads share the answers and the recorded
 * requests, so both are touched only under the mutex.
 */
#include "tests/net/ScriptedServer.h"

#include <chrono>

ScriptedServer::ScriptedServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Handle(req, res);
    };
    server_.Get(R"(/webgame/.*)", handler);
    // Bodies read through a content reader: the library's own form reading stops at 8 KB,
    // and a batch of word cards is longer.
    server_.Post(R"(/webgame/.*)", [this](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
        // The request is const and its body is still unread, so a copy collects the pieces and
        // goes to Handle as if it had come complete.
        httplib::Request whole = req;
        reader([&whole](const char* data, size_t length) {
            whole.body.append(data, length);
            return true;
        });
        Handle(whole, res);
    });
    server_.set_keep_alive_timeout(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer() {
    // Stopping makes listen_after_bind return, without which the join would wait for ever.
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void ScriptedServer::Answer(const std::string& script, const std::string& body, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Leaves a cookie set earlier in place, just as SetCookie leaves the body and status alone, so
    // the two can be called in either order.
    answers_[script].body = body;
    answers_[script].status = status;
}

void ScriptedServer::SetCookie(const std::string& script, const std::string& cookie) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[script].cookie = cookie;
}

std::vector<RecordedRequest> ScriptedServer::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> ScriptedServer::requestsFor(const std::string& script) {
    std::vector<RecordedRequest> found;
    // requests() takes the lock and returns a copy. Locking here as well would deadlock, as the
    // mutex is not recursive.
    for (const RecordedRequest& request : requests()) {
        if (request.path == "/webgame/" + script) found.push_back(request);
    }
    return found;
}

void ScriptedServer::Handle(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the lookup, so a request for an unscripted path shows up too.
    requests_.push_back({req.method, req.path, req.body, req.get_header_value("Cookie"),
                         req.get_header_value("Content-Type"), req.remote_port});
    if (!keepOpen_) res.set_header("Connection", "close");
    // The routes match only paths that begin with this prefix, so the cut stays in range.
    std::string script = req.path.substr(std::string("/webgame/").size());
    auto found = answers_.find(script);
    if (found == answers_.end()) {
        res.status = 404;
        res.set_content("<html><body>not found</body></html>", "text/html");
        return;
    }
    res.status = found->second.status;
    if (!found->second.cookie.empty()) res.set_header("Set-Cookie", found->second.cookie);
    res.set_content(found->second.body, "application/json");
}
