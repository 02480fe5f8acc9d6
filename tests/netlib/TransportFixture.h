// Two transports on loopback in one process, and bounded waits for what they deliver.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "netlib/xnUDP_Socket.h"

using namespace tesvo::netlib;

// Polls cond every millisecond until it holds or timeoutMs passes.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 5000);

struct Received {
    int id;
    std::string payload;
};

// Takes every payload the transport holds into out.
void Drain(xnUDP_Socket* t, std::vector<Received>& out);

// Waits for the next event of a transport; false after timeoutMs.
bool NextEvent(xnUDP_Socket* t, ConnectEvent& e, int timeoutMs = 5000);

// A transport started on any free port, freed at the end of the scope.
struct Transport {
    Transport();
    ~Transport();
    xnUDP_Socket* operator->() const { return t; }
    xnUDP_Socket* t;
};
