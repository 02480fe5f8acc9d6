#pragma once
// ConnectionCount: the HTTP front's open connections, in total and per address, and the caps on
// both. A Slot is one connection's share, owned by that connection and given back when it goes.
// Safe to use from several threads.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class ConnectionCount {
public:
    class Slot {
    public:
        Slot(ConnectionCount& count, std::string address)
            : count_(count), address_(std::move(address)) {}
        ~Slot() { count_.Release(address_); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        ConnectionCount& count_;
        std::string address_;
    };

    // Null with `limit` set when a cap is reached. Uncapped addresses (trusted proxies)
    // still count in the total.
    std::unique_ptr<Slot> Take(const std::string& address, size_t total, size_t perAddress,
                               bool capAddress, const char*& limit);
    size_t open();

private:
    void Release(const std::string& address);

    std::mutex mutex_;
    size_t total_ = 0;
    std::map<std::string, size_t> perAddress_;
};
