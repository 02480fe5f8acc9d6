#pragma once
// HttpRequest and HttpReply: what a script sees of one HTTP exchange. The HTTP layer
// (HttpServer) fills the request after it has read and checked it whole, and turns the reply
// into the bytes on the wire; scripts never see the connection itself.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method;  // "GET", "POST", "HEAD"
    std::string path;    // the target without its query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The client's address: the TCP peer, or the "X-Real-IP" a trusted proxy passed on.
    std::string clientAddress;
    // True when the TCP peer is this machine or a trusted proxy and the request names no other
    // client: the operator's own requests, which may see more (the instance's name).
    bool fromOperator = false;
    // True when a trusted proxy says the client reached it over TLS ("X-Forwarded-Proto:
    // https"): the session cookie is then marked Secure.
    bool overTls = false;
    // Its network, what the per-address limits count: an IPv4 address itself, an IPv6
    // address's prefix (a /64 unless set otherwise), as one user holds a whole /64.
    std::string network;
    // When the HTTP layer had read it whole: a request's latency is counted from here.
    std::chrono::steady_clock::time_point received = std::chrono::steady_clock::now();

    // The first header of that name (compared without case), or empty.
    std::string get_header_value(const std::string& name) const;
};

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // When set, the body instead: bytes shared with a cache, written as they are.
    std::shared_ptr<const std::string> sharedBody;
    std::vector<std::pair<std::string, std::string>> headers;
    // The reply's "code" member, for the request log and the metrics; -1 when it has none.
    int replyCode = -1;

    void set_header(const std::string& name, const std::string& value) {
        headers.emplace_back(name, value);
    }
    void set_content(std::string content, const char* type) {
        body = std::move(content);
        sharedBody.reset();
        contentType = type;
    }
    void set_shared_content(std::shared_ptr<const std::string> content, const char* type) {
        sharedBody = std::move(content);
        body.clear();
        contentType = type;
    }
};
