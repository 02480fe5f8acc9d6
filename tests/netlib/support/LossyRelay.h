// A small UDP relay on loopback that loses, duplicates and reorders datagrams on purpose.
// Datagrams sent to Port() go to 127.0.0.1:target; the target's answers go back to whoever
// sent last. Runs its own thread from construction to destruction.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class LossyRelay {
public:
    struct Faults {
        double drop = 0.05;       // share of datagrams lost
        double duplicate = 0.01;  // share sent twice
        double reorder = 0.02;    // share held back and sent after the next one
        uint32_t seed = 1;
    };

    LossyRelay(uint16_t target, const Faults& faults);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    uint16_t Port() const { return port_; }
    long Dropped() const { return dropped_; }
    long Duplicated() const { return duplicated_; }
    long Reordered() const { return reordered_; }

private:
    void Run();

    Faults faults_;
    int front_ = -1;  // faces the clients
    int back_ = -1;   // faces the target
    uint16_t port_ = 0;
    uint16_t target_;
    std::atomic<bool> stop_{false};
    std::atomic<long> dropped_{0}, duplicated_{0}, reordered_{0};
    std::thread thread_;
};
