/*
 * Forwards the game's requests to the service from a server thread and can replace one reply with
 * a 502 page. The test thread names the script to lose and reads the count, so both values are
 * shared under the mutex.
 */
#include "tests/scenes/ReplyLosingProxy.h"

#include <chrono>

ReplyLosingProxy::ReplyLosingProxy(int servicePort) : servicePort_(servicePort) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Forward(req, res);
    };
    server_.Get(R"(/webgame/.*)", handler);
    server_.Post(R"(/webgame/.*)", handler);
    // Binding before the thread starts means port_ is set before the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ReplyLosingProxy::~ReplyLosingProxy() {
    // Ends listen_after_bind, without which the join would wait forever.
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void ReplyLosingProxy::LoseNextReplyOf(const std::string& script) {
    std::lock_guard<std::mutex> lock(mutex_);
    losing_ = "/webgame/" + script;
}

int ReplyLosingProxy::lostReplies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lost_;
}

void ReplyLosingProxy::Forward(const httplib::Request& req, httplib::Response& res) {
    httplib::Client service("127.0.0.1", servicePort_);
    httplib::Headers headers;
    if (req.has_header("Cookie")) headers.emplace("Cookie", req.get_header_value("Cookie"));
    httplib::Result reply =
        req.method == "POST"
            ? service.Post(req.path, headers, req.body, req.get_header_value("Content-Type"))
            : service.Get(req.path, headers);
    bool lose = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked after forwarding, so the service has already acted on the request. Clearing the
        // name limits the loss to one reply.
        if (req.path == losing_) {
            losing_.clear();
            ++lost_;
            lose = true;
        }
    }
    // An unreachable service gives the same page but does not add to the count.
    if (!reply || lose) {
        res.status = 502;
        res.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
        return;
    }
    res.status = reply->status;
    for (const auto& header : reply->headers) {
        // Headers are a multimap, so several cookies in one reply all pass.
        if (header.first == "Set-Cookie") res.headers.emplace(header.first, header.second);
    }
    res.set_content(reply->body, reply->get_header_value("Content-Type"));
}
