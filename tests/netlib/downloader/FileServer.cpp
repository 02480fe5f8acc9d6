/*
 * Runs an HTTP server on a thread of its own for download tests and gives each test URL a fixed,
 * predictable answer. Each request passes the pre-routing hook, which records its Authorization
 * header, before a route answers it. Handlers run on the server's threads, so mutex_ guards both
 * the recorded headers and the stop flag that stalled answers wait on.
 */
#include "tests/netlib/downloader/FileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>

#include <chrono>

namespace {
// What a stalled answer sends before it stops.
constexpr size_t kStallAfter = 64 * 1024;
}  // namespace

FileServer::FileServer() {
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        Note(req);
        // Unhandled lets normal routing go on, so requests that end as 404 or 401 are recorded
        // too.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        Serve(req.matches[1], res);
    });
    server_.Get(R"(/moved/(.+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect("/files/" + std::string(req.matches[1]), 301);
    });
    server_.Get(R"(/loop/(.+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(req.path, 302);
    });
    server_.Get(R"(/nowhere/(.+))", [](const httplib::Request&, httplib::Response& res) {
        // The status is set by hand because set_redirect would add a Location header.
        res.status = 301;
        res.set_content("moved somewhere", "text/plain");
    });
    server_.Get(R"(/stall/(.+))", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1024 * 1024, "application/octet-stream",
                                 [this](size_t offset, size_t, httplib::DataSink& sink) {
                                     // A call at offset 0 sends 65536 bytes; the next comes at
                                     // offset 65536 and falls through to the wait.
                                     if (offset < kStallAfter) {
                                         const std::string part(kStallAfter - offset, 'x');
                                         return sink.write(part.data(), part.size());
                                     }
                                     std::unique_lock<std::mutex> lock(mutex_);
                                     // The wait releases mutex_, so other requests can still be
                                     // recorded meanwhile. The predicate also covers a stop that
                                     // came before the wait began.
                                     stopping_.wait(lock, [this] { return stopped_; });
                                     return false;
                                 });
    });
    server_.Get(R"(/private/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        // "kid:secret" in Base64.
        if (req.get_header_value("Authorization") != "Basic a2lkOnNlY3JldA==") {
            res.status = 401;
            return;
        }
        Serve(req.matches[1], res);
    });
    // Binding comes before the thread starts, so port_ is settled before anything reads it and Url
    // needs no lock.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FileServer::~FileServer() {
    {
        // The flag must be set before the join below: a handler still waiting in a stalled answer
        // would keep the server thread from finishing.
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_.stop();
    thread_.join();
}

std::string FileServer::Url(const std::string& folder) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + folder + "/";
}

void FileServer::Note(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mutex_);
    authorizations_.push_back(req.get_header_value("Authorization"));
}

std::vector<std::string> FileServer::Authorizations() {
    std::lock_guard<std::mutex> lock(mutex_);
    return authorizations_;
}

std::string FileServer::Content(const std::string& name) {
    if (name == "big.bin") {
        // Large enough to arrive in many pieces.
        std::string s(300 * 1024, '\0');
        // Bytes run 7, 38, 69 and wrap at 256, so index 9 gives 286 - 256 = 30.
        for (size_t i = 0; i < s.size(); ++i) s[i] = char(i * 31 + 7);
        return s;
    }
    return "content of " + name + "\n";
}

void FileServer::Serve(const std::string& name, httplib::Response& res) {
    if (name == "missing.txt") {
        res.status = 404;
        res.set_content("no such file", "text/plain");
        return;
    }
    res.set_content(Content(name), "application/octet-stream");
}

std::string RefusingUrl() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // The port stays 0 from the initializer, so bind picks a free one and getsockname reads it
    // back.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An unbound socket reports port 0, which the test then fails on.
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::perror("bind");
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/files/";
}
