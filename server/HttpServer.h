#pragma once
// HttpServer: the service's HTTP/1.1 front, event-driven on a few threads, so that slow or
// idle clients hold a socket each and never a thread. It reads each request whole within a
// deadline and within its header and body caps (whatever the transfer encoding), caps the
// connections in total and per address (IPv6 per /64), closes keep-alive connections left idle, and
// hands every complete request to one dispatch function: on the I/O thread that read it, or on a
// pool of its own for requests that may wait on the database.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/HttpExchange.h"

struct HttpServerLimits {
    size_t headerBytes = 8192;
    size_t bodyBytes = 4096;
    // Paths that take a batch (a page of word cards), and the body they may carry instead.
    std::vector<std::string> batchPaths;
    size_t batchBodyBytes = 65536;
    int requestDeadlineMs = 5000;  // from a connection's first byte to its complete request
    int idleTimeoutMs = 15000;     // a keep-alive connection waiting for its next request
    int writeTimeoutMs = 10000;
    size_t connections = 20000;
    size_t connectionsPerAddress = 500;  // trusted proxies are not counted against it
    int listenBacklog = 4096;
    int ipv6PrefixBits = 64;  // IPv6 addresses count by this prefix (NetworkOf, ClientAddress.h)
    int stopGraceMs = 10000;  // after SIGTERM, how long requests in flight may take to finish
};

class HttpServer {
public:
    using Dispatch = std::function<void(const HttpRequest&, HttpReply&)>;
    // Whether dispatching a request may wait (for a lock or the disk's sync).
    using MayWait = std::function<bool(const HttpRequest&)>;
    // Told about each connection refused by a cap: the peer's address and the cap's name.
    using RefusalNotice = std::function<void(const std::string& address, const char* limit)>;

    HttpServer(HttpServerLimits limits, std::vector<std::string> trustedProxies, Dispatch dispatch,
               RefusalNotice refused);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; port 0 picks a free one. A port already in use is an error (no
    // port sharing). False with `error` on failure.
    bool Listen(const std::string& host, int port, std::string& error);
    int port() const;
    // Client connections open now (any thread).
    size_t openConnections() const;
    // Requests for which `mayWait` holds are dispatched on `threads` threads of their own and
    // answered back on their connection's thread, so that a wait holds back none of the other
    // connections served there. Before Run; without it every request is dispatched where it
    // was read.
    void DispatchAside(MayWait mayWait, int threads);
    // Serves on `threads` threads (the caller's among them), each with connections of its
    // own, until SIGINT or SIGTERM (unblocked on the calling thread here, so that a caller
    // may hold them back until the server can stop gracefully). Then it stops accepting, closes the
    // connections waiting for a request, lets the requests in flight finish (each answered with
    // "Connection: close") and returns once every connection has closed, or after stopGraceMs.
    void Run(int threads);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};
