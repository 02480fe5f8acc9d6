#pragma once
// ReplyLosingProxy: a front between the game and a real tesvo-server, on a free loopback
// port. It passes every request on with its cookies and hands back the service's reply,
// except for a reply it was told to lose: that request still reaches the service, but the
// game gets a 502 page instead, as from a front whose upstream connection broke mid-reply.

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>

class ReplyLosingProxy {
public:
    explicit ReplyLosingProxy(int servicePort);
    ~ReplyLosingProxy();
    ReplyLosingProxy(const ReplyLosingProxy&) = delete;
    ReplyLosingProxy& operator=(const ReplyLosingProxy&) = delete;

    // The next reply of "/webgame/<script>" is lost on the way back.
    void LoseNextReplyOf(const std::string& script);
    // How many replies were lost so far.
    int lostReplies();

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void Forward(const httplib::Request& req, httplib::Response& res);

    int servicePort_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string losing_;
    int lost_ = 0;
};
