#include "server/HttpServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "server/ClientAddress.h"
#include "server/ConnectionCount.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Header bytes the read buffer may hold beyond the caps: a pipelined request's beginning.
const size_t kBufferSlack = 4096;
// At a stop, how long a connection waiting for its next request stays open for one that a
// client sent as the stop began.
const auto kStopLinger = std::chrono::milliseconds(300);

}  // namespace

// A kept-alive connection waiting for its next request, which the acceptor may close to make
// room at the total cap.
class Reclaimable {
public:
    virtual ~Reclaimable() = default;
    // Closes the connection if it is still waiting (called on the acceptor's thread).
    virtual void Reclaim() = 0;
    // At a stop: a request may already be on its way, so the connection waits a moment more
    // for it (answered with "Connection: close"), then closes.
    virtual void Drain() = 0;
    // On the idle list; read and written under IdleConnections' lock only.
    bool idleListed = false;
};

// The idle kept-alive connections, the longest idle first. An entry is removed by its
// connection when its next request begins, or taken by the acceptor.
class IdleConnections {
public:
    using Entry = std::list<std::weak_ptr<Reclaimable>>::iterator;

    Entry Add(const std::shared_ptr<Reclaimable>& connection) {
        std::lock_guard<std::mutex> lock(mutex_);
        connection->idleListed = true;
        return idle_.insert(idle_.end(), connection);
    }
    void Remove(Reclaimable& connection, Entry entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (connection.idleListed) idle_.erase(entry);
        connection.idleListed = false;
    }
    // The longest idle connection, taken off the list; null when none.
    std::shared_ptr<Reclaimable> TakeOldest() {
        std::lock_guard<std::mutex> lock(mutex_);
        while (!idle_.empty()) {
            std::shared_ptr<Reclaimable> oldest = idle_.front().lock();
            idle_.pop_front();
            if (oldest) {
                oldest->idleListed = false;
                return oldest;
            }
        }
        return nullptr;
    }

private:
    std::mutex mutex_;
    std::list<std::weak_ptr<Reclaimable>> idle_;
};

// What a connection needs from its server: the caps and time-outs, who is a trusted proxy,
// where requests go and where refusals are told, the idle list, whether a stop began, and the
// pool for requests that may wait. Owned by the server's Impl; each connection holds a reference.
struct ConnectionPolicy {
    ConnectionPolicy(HttpServerLimits caps, std::vector<std::string> proxies,
                     HttpServer::Dispatch onRequest, HttpServer::RefusalNotice onRefusal)
        : limits(std::move(caps)),
          trustedProxies(Canonical(std::move(proxies))),
          dispatch(std::move(onRequest)),
          refused(std::move(onRefusal)) {}

    static std::vector<std::string> Canonical(std::vector<std::string> addresses) {
        for (std::string& address : addresses) {
            std::string canonical = CanonicalAddress(address);
            if (!canonical.empty()) address = canonical;
        }
        return addresses;
    }
    bool IsTrustedProxy(const std::string& address) const {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) !=
               trustedProxies.end();
    }

    const HttpServerLimits limits;
    const std::vector<std::string> trustedProxies;
    const HttpServer::Dispatch dispatch;
    const HttpServer::RefusalNotice refused;
    IdleConnections idle;
    // Set once a stop began: no connection is kept alive past its current request.
    std::atomic<bool> stopping{false};
    HttpServer::MayWait mayWait;
    asio::thread_pool* aside = nullptr;  // owned by the Impl; null without DispatchAside
};

class HttpServer::Impl {
public:
    Impl(HttpServerLimits caps, std::vector<std::string> proxies, Dispatch onRequest,
         RefusalNotice onRefusal)
        : policy(std::move(caps), std::move(proxies), std::move(onRequest), std::move(onRefusal)),
          contexts(MakeContexts(1)),
          acceptor(*contexts.front()),
          retryTimer(*contexts.front()) {}

    // Each thread runs a context of its own: no scheduler lock shared by every thread.
    static std::vector<std::unique_ptr<asio::io_context>> MakeContexts(int count) {
        std::vector<std::unique_ptr<asio::io_context>> made;
        for (int i = 0; i < count; ++i) made.push_back(std::make_unique<asio::io_context>(1));
        return made;
    }

    void Accept();

    ConnectionPolicy policy;
    // Before the contexts: connections still queued in them when the server stops give their
    // slot back as the contexts are destroyed.
    ConnectionCount connections;
    // The first also runs the acceptor; accepted connections go to each in turn.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    size_t nextContext = 0;  // used only by the acceptor's handler
    size_t reclaiming = 0;   // idle connections closed to make room and maybe still open
    tcp::acceptor acceptor;
    asio::steady_timer retryTimer;
    // After the contexts: requests still queued here hold connections of theirs.
    std::unique_ptr<asio::thread_pool> aside;
};

namespace {

using WireRequest = http::request<http::string_body>;
using Reply = http::response<http::string_body>;
using SharedReply = http::response<http::buffer_body>;

// One client connection: reads a request, answers it, and goes on while it is kept alive.
class Connection : public Reclaimable, public std::enable_shared_from_this<Connection> {
public:
    Connection(ConnectionPolicy& policy, tcp::socket socket, std::string peer,
               std::unique_ptr<ConnectionCount::Slot> slot)
        : policy_(policy),
          stream_(std::move(socket)),
          buffer_(policy.limits.headerBytes + policy.limits.bodyBytes + kBufferSlack),
          peer_(std::move(peer)),
          slot_(std::move(slot)) {}

    // A new connection waits for its first request as a kept-alive one for its next (it may be
    // closed to make room, or at a stop), within the request deadline from connecting.
    void Start() {
        if (policy_.stopping) return Close();
        stream_.expires_after(std::chrono::milliseconds(limits().requestDeadlineMs));
        AwaitBytes(false);
    }
    beast::tcp_stream::executor_type executor() { return stream_.get_executor(); }

    void Drain() override {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->waitingIdle_) return;
            self->linger_.expires_after(kStopLinger);
            self->linger_.async_wait([self](beast::error_code) {
                if (self->waitingIdle_) self->Close();
            });
        });
    }

    void Reclaim() override {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            // Its next request may have begun meanwhile: that one is served.
            if (self->waitingIdle_) self->Close();
        });
    }

private:
    const HttpServerLimits& limits() const { return policy_.limits; }
    size_t BufferBytes(size_t bodyBytes) const {
        return limits().headerBytes + bodyBytes + kBufferSlack;
    }
    bool TakesBatch(beast::string_view target) const {
        beast::string_view path = target.substr(0, target.find('?'));
        const std::vector<std::string>& paths = limits().batchPaths;
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    // Between requests a connection may sit idle for a while; the deadline for the request
    // itself starts with its first byte.
    void AwaitNextRequest() {
        if (buffer_.size() > 0) return ReadRequest(true);
        if (policy_.stopping) return Close();
        stream_.expires_after(std::chrono::milliseconds(limits().idleTimeoutMs));
        AwaitBytes(true);
    }

    // Waits, on the idle list, for the first bytes of a request.
    void AwaitBytes(bool restartDeadline) {
        waitingIdle_ = true;
        idleEntry_ = policy_.idle.Add(shared_from_this());
        stream_.async_read_some(buffer_.prepare(512), [self = shared_from_this(), restartDeadline](
                                                          beast::error_code ec, size_t bytes) {
            self->waitingIdle_ = false;
            self->policy_.idle.Remove(*self, self->idleEntry_);
            if (ec) return self->Close();
            self->buffer_.commit(bytes);
            self->ReadRequest(restartDeadline);
        });
    }

    void ReadRequest(bool restartDeadline) {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits().headerBytes));
        // The parser weighs a stated length as soon as the header ends, before OnHeader
        // knows the path: it is given the larger cap, and OnHeader applies the path's.
        parser_->body_limit(limits().batchPaths.empty()
                                ? limits().bodyBytes
                                : std::max(limits().bodyBytes, limits().batchBodyBytes));
        // Back to the usual cap after a batch; the batch's memory goes with it.
        buffer_.max_size(std::max(BufferBytes(limits().bodyBytes), buffer_.size()));
        if (buffer_.capacity() > BufferBytes(limits().bodyBytes)) buffer_.shrink_to_fit();
        if (restartDeadline) {
            stream_.expires_after(std::chrono::milliseconds(limits().requestDeadlineMs));
        }
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
    }

    void OnHeader(beast::error_code ec) {
        if (ec) return Refuse(ec);
        const WireRequest& request = parser_->get();
        if (request.method() == http::verb::unknown) return Answer(501, "unknown method");
        // A body whose end is not a final chunked coding could be read as no body and then
        // served as a request of its own; nginx refuses both, a front that passes them on
        // must not get them served.
        if (request.version() >= 11 && request.find(http::field::host) == request.end()) {
            return Answer(400, "missing host");
        }
        if (request.find(http::field::transfer_encoding) != request.end() && !parser_->chunked()) {
            return Answer(400, "unsupported transfer encoding");
        }
        bool batch = TakesBatch(request.target());
        size_t bodyCap = batch ? limits().batchBodyBytes : limits().bodyBytes;
        boost::optional<std::uint64_t> stated = parser_->content_length();
        if (stated && *stated > bodyCap) return Refuse(http::error::body_limit);
        parser_->body_limit(bodyCap);  // what chunks may still bring
        if (batch) buffer_.max_size(BufferBytes(limits().batchBodyBytes));
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            // The client waits for this before it sends the body.
            auto proceed = std::make_shared<http::response<http::empty_body>>(
                http::status::continue_, request.version());
            return http::async_write(
                stream_, *proceed,
                [self = shared_from_this(), proceed](beast::error_code writeError, size_t) {
                    if (writeError) return self->Close();
                    self->ReadBody();
                });
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) return self->Refuse(ec);
                             self->Serve();
                         });
    }

    // A request that broke a cap or the syntax is answered once and the connection closed;
    // one that timed out or went away is just closed.
    void Refuse(beast::error_code ec) {
        if (ec == http::error::header_limit) {
            policy_.refused(peer_, "header_bytes");
            return Answer(431, "request header too large");
        }
        if (ec == http::error::body_limit) {
            policy_.refused(peer_, "body_bytes");
            return Answer(413, "request body too large");
        }
        if (ec == beast::error::timeout) {
            if (parser_ && (parser_->got_some() || buffer_.size() > 0)) {
                policy_.refused(peer_, "request_deadline");
            }
            return Close();
        }
        if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
            ec == asio::error::connection_reset || ec == asio::error::eof ||
            ec == asio::error::operation_aborted) {
            return Close();
        }
        Answer(400, "bad request");
    }

    // A plain-text answer from the HTTP layer itself, after which the connection closes.
    void Answer(int status, const char* text) {
        reply_ = {};
        reply_.result(static_cast<unsigned>(status));
        reply_.version(11);
        reply_.set(http::field::content_type, "text/plain");
        reply_.body() = text;
        reply_.keep_alive(false);
        reply_.prepare_payload();
        Write();
    }

    void Serve() {
        WireRequest& request = parser_->get();
        auto in = std::make_shared<HttpRequest>();
        in->received = std::chrono::steady_clock::now();
        in->method = std::string(request.method_string());
        beast::string_view target = request.target();
        in->path = std::string(target.substr(0, target.find('?')));
        in->headers.reserve(static_cast<size_t>(std::distance(request.begin(), request.end())));
        for (const auto& field : request) {
            in->headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        in->body = std::move(request.body());
        in->clientAddress =
            ClientAddress(peer_, in->get_header_value("X-Real-IP"), policy_.trustedProxies);
        in->network = NetworkOf(in->clientAddress, limits().ipv6PrefixBits);
        const bool trustedPeer = policy_.IsTrustedProxy(peer_);
        in->fromOperator = (trustedPeer || IsLoopbackAddress(peer_)) && in->clientAddress == peer_;
        in->overTls = trustedPeer && beast::iequals(request["X-Forwarded-Proto"], "https");
        if (policy_.aside && policy_.mayWait(*in)) {
            // Nothing reads or writes this connection meanwhile: it waits for the reply.
            return asio::post(*policy_.aside, [self = shared_from_this(), in] {
                auto out = std::make_shared<HttpReply>();
                self->policy_.dispatch(*in, *out);
                asio::post(self->stream_.get_executor(),
                           [self, out] { self->Send(std::move(*out)); });
            });
        }
        HttpReply out;
        policy_.dispatch(*in, out);
        Send(std::move(out));
    }

    void Send(HttpReply out) {
        const WireRequest& request = parser_->get();
        // A reply to HEAD says how long the body would be but carries none.
        bool head = request.method() == http::verb::head;
        if (out.sharedBody) {
            // Written straight from the shared bytes, which the connection holds meanwhile.
            sharedBody_ = std::move(out.sharedBody);
            sharedReply_ = {};
            StartReply(sharedReply_, out, request);
            sharedReply_.keep_alive(request.keep_alive() && !policy_.stopping);
            sharedReply_.content_length(sharedBody_->size());
            sharedReply_.body().data = head ? nullptr : const_cast<char*>(sharedBody_->data());
            sharedReply_.body().size = head ? 0 : sharedBody_->size();
            sharedReply_.body().more = false;
            return Write(sharedReply_);
        }
        reply_ = {};
        StartReply(reply_, out, request);
        reply_.body() = std::move(out.body);
        reply_.keep_alive(request.keep_alive() && !policy_.stopping);
        reply_.prepare_payload();
        if (head) reply_.body().clear();
        Write(reply_);
    }

    template <class Message>
    static void StartReply(Message& message, const HttpReply& out, const WireRequest& request) {
        message.result(static_cast<unsigned>(out.status));
        message.version(request.version());
        message.set(http::field::content_type, out.contentType);
        for (const auto& header : out.headers) message.insert(header.first, header.second);
    }

    template <class Message>
    void Write(Message& message) {
        stream_.expires_after(std::chrono::milliseconds(limits().writeTimeoutMs));
        http::async_write(stream_, message,
                          [self = shared_from_this(), &message](beast::error_code ec, size_t) {
                              self->sharedBody_.reset();
                              if (ec || !message.keep_alive()) return self->Close();
                              self->AwaitNextRequest();
                          });
    }

    void Write() { Write(reply_); }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    ConnectionPolicy& policy_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Reply reply_;
    SharedReply sharedReply_;
    std::shared_ptr<const std::string> sharedBody_;  // the bytes sharedReply_ points into
    std::string peer_;
    std::unique_ptr<ConnectionCount::Slot> slot_;
    bool waitingIdle_ = false;  // on the connection's own thread
    asio::steady_timer linger_{stream_.get_executor()};
    IdleConnections::Entry idleEntry_;
};

}  // namespace

void HttpServer::Impl::Accept() {
    if (policy.stopping) return;
    asio::io_context& target = *contexts[nextContext];
    nextContext = (nextContext + 1) % contexts.size();
    acceptor.async_accept(target, [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors, most likely: wait for some to close rather than spin.
            retryTimer.expires_after(std::chrono::milliseconds(50));
            retryTimer.async_wait([this](beast::error_code) { Accept(); });
            return;
        }
        beast::error_code peerError;
        tcp::endpoint remote = socket.remote_endpoint(peerError);
        if (!peerError) {
            std::string peer = CanonicalAddress(remote.address().to_string());
            std::string network = NetworkOf(peer, policy.limits.ipv6PrefixBits);
            const char* limit = nullptr;
            std::unique_ptr<ConnectionCount::Slot> slot = connections.Take(
                network, policy.limits.connections, policy.limits.connectionsPerAddress,
                !policy.IsTrustedProxy(peer), limit);
            if (!slot && std::strcmp(limit, "connections") == 0) {
                // At the cap the longest idle kept-alive connection makes room: its slot comes
                // back once it has closed, so the total is over by as many as are closing.
                if (std::shared_ptr<Reclaimable> oldest = policy.idle.TakeOldest()) {
                    oldest->Reclaim();
                    slot = connections.Take(network, policy.limits.connections + ++reclaiming,
                                            policy.limits.connectionsPerAddress,
                                            !policy.IsTrustedProxy(peer), limit);
                }
            } else if (slot) {
                reclaiming = 0;  // below the cap again: every closing one has closed
            }
            if (slot) {
                socket.set_option(tcp::no_delay(true), peerError);
                auto connection =
                    std::make_shared<Connection>(policy, std::move(socket), peer, std::move(slot));
                // Every step of a connection runs on the thread of its own context.
                asio::post(connection->executor(), [connection] { connection->Start(); });
            } else {
                policy.refused(peer, limit);
                socket.close(peerError);
            }
        }
        Accept();
    });
}

HttpServer::HttpServer(HttpServerLimits limits, std::vector<std::string> trustedProxies,
                       Dispatch dispatch, RefusalNotice refused)
    : impl_(std::make_unique<Impl>(std::move(limits), std::move(trustedProxies),
                                   std::move(dispatch), std::move(refused))) {}

HttpServer::~HttpServer() = default;

bool HttpServer::Listen(const std::string& host, int port, std::string& error) {
    beast::error_code ec;
    asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) {
        // A name rather than an address: take its first address.
        tcp::resolver resolver(*impl_->contexts.front());
        auto results = resolver.resolve(host, std::to_string(port), ec);
        if (ec || results.empty()) {
            error = "cannot resolve " + host;
            return false;
        }
        address = results.begin()->endpoint().address();
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = impl_->acceptor;
    // SO_REUSEADDR only lets a restart bind past TIME_WAIT; without SO_REUSEPORT a port that
    // another server listens on stays an error.
    if (acceptor.open(endpoint.protocol(), ec) ||
        acceptor.set_option(asio::socket_base::reuse_address(true), ec) ||
        acceptor.bind(endpoint, ec) || acceptor.listen(impl_->policy.limits.listenBacklog, ec)) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    return true;
}

int HttpServer::port() const {
    beast::error_code ec;
    return impl_->acceptor.local_endpoint(ec).port();
}

size_t HttpServer::openConnections() const {
    return impl_->connections.open();
}

void HttpServer::DispatchAside(MayWait mayWait, int threads) {
    impl_->policy.mayWait = std::move(mayWait);
    impl_->aside = std::make_unique<asio::thread_pool>(static_cast<size_t>(std::max(threads, 1)));
    impl_->policy.aside = impl_->aside.get();
}

void HttpServer::Run(int threads) {
    std::vector<std::unique_ptr<asio::io_context>>& contexts = impl_->contexts;
    for (auto& context : Impl::MakeContexts(std::max(threads, 1) - 1)) {
        contexts.push_back(std::move(context));
    }
    // A context without connections yet must not return from run().
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
    for (auto& context : contexts) busy.push_back(asio::make_work_guard(*context));
    asio::signal_set stopSignals(*contexts.front(), SIGINT, SIGTERM);
    // A caller may have held them back until now (see main.cpp): from here they are heard.
    sigset_t heard;
    sigemptyset(&heard);
    sigaddset(&heard, SIGTERM);
    sigaddset(&heard, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &heard, nullptr);
    asio::steady_timer drained(*contexts.front());
    const auto giveUp = std::make_shared<std::chrono::steady_clock::time_point>();
    std::function<void()> awaitDrain = [&] {
        if (impl_->connections.open() == 0 || std::chrono::steady_clock::now() >= *giveUp) {
            for (auto& context : contexts) context->stop();
            return;
        }
        drained.expires_after(std::chrono::milliseconds(10));
        drained.async_wait([&](beast::error_code) { awaitDrain(); });
    };
    stopSignals.async_wait([&](beast::error_code, int) {
        // No new connection; those waiting for a request go; those in the middle of one are
        // answered and then closed.
        *giveUp = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(impl_->policy.limits.stopGraceMs);
        impl_->policy.stopping = true;
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
        impl_->retryTimer.cancel();
        while (std::shared_ptr<Reclaimable> waiting = impl_->policy.idle.TakeOldest())
            waiting->Drain();
        awaitDrain();
    });
    impl_->Accept();
    std::vector<std::thread> workers;
    for (size_t i = 1; i < contexts.size(); ++i) {
        workers.emplace_back([&context = *contexts[i]] { context.run(); });
    }
    contexts.front()->run();
    for (std::thread& worker : workers) worker.join();
    // Requests still being dispatched finish; those not begun are dropped with the pool.
    if (impl_->aside) {
        impl_->aside->stop();
        impl_->aside->join();
    }
}
