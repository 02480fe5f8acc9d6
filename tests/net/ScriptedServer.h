#pragma once
// ScriptedServer: an HTTP server inside the test, on a free loopback port, that answers
// each path with a canned body and records every request it gets. For the replies a real
// service would not send.

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string cookie;
    std::string contentType;
    int remotePort = 0;  // the client's end of the connection: one port, one connection
};

class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();

    // Answers GET and POST on "/webgame/<script>" with `body` and `status`.
    void Answer(const std::string& script, const std::string& body, int status = 200);
    // Keeps connections open between requests (for at most a second idle, five requests a
    // connection). Off by default: every answer closes its connection, so that the server
    // stops at once when the test ends instead of waiting for a client's idle connection.
    void KeepConnectionsOpen() { keepOpen_ = true; }
    // Adds a Set-Cookie header to the answers of `script`.
    void SetCookie(const std::string& script, const std::string& cookie);

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<RecordedRequest> requests();
    // The recorded requests for one script.
    std::vector<RecordedRequest> requestsFor(const std::string& script);

private:
    struct Canned {
        std::string body;
        int status = 200;
        std::string cookie;
    };
    void Handle(const httplib::Request& req, httplib::Response& res);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> keepOpen_{false};
    std::mutex mutex_;
    std::map<std::string, Canned> answers_;
    std::vector<RecordedRequest> requests_;
};
