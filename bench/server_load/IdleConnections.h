#pragma once
// IdleConnections: many TCP connections to one port that connect and then say nothing, as
// phones that went quiet mid-request would. Spread over source addresses 127.0.1.1 ...
// (any 127/8 address is this machine) so that a per-address cap does not turn them away.
// Closed when the object goes.

#include <vector>

class IdleConnections {
public:
    IdleConnections() = default;
    ~IdleConnections();
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;

    // Opens up to `count` connections, `perAddress` from each source address; the number
    // connected within a few seconds.
    int Open(int port, int count, int perAddress);

private:
    std::vector<int> sockets_;
};

// Raises this process's open-file limit to its hard limit; the new soft limit.
long RaiseOpenFileLimit();
