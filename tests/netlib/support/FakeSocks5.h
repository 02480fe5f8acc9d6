// A SOCKS5 proxy on loopback that offers UDP ASSOCIATE without authentication and relays
// datagrams, or refuses the association when asked to. Serves one client, on its own thread.
// Its reply names the relay by IPv4 address, by an IPv4-mapped IPv6 address or by the name
// "localhost", as asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class FakeSocks5 {
public:
    enum class Bound { kIPv4, kIPv6, kName };
    explicit FakeSocks5(bool refuse, Bound bound = Bound::kIPv4);
    ~FakeSocks5();
    uint16_t Port() const { return tcpPort_; }
    uint16_t RelayPort() const { return udpPort_; }
    long Relayed() const { return relayed_; }

private:
    void Run();
    void Relay(int control);

    bool refuse_;
    Bound bound_;
    int listener_ = -1, udp_ = -1;
    uint16_t tcpPort_ = 0, udpPort_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long> relayed_{0};
    std::thread thread_;
};
