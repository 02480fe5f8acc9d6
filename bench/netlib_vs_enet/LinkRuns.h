// The cases beyond plain loopback: one-way latency of a lone small message, the cost of an
// idle transport, and transfers over an emulated link between two network namespaces (delay,
// jitter, loss, a bandwidth limit with a probe message's delay), ours and ENet's side by side.
#pragma once

#include <cstdint>

#include "netbed/EmulatedLink.h"

struct LinkResult {
    double seconds = -1;        // until every message arrived in order; negative: gave up
    double probeMs = -1;        // largest one-way delay of the probe messages (when asked for)
    double resentPercent = -1;  // ours: sendings again, per cent of the first sendings
};

// Microseconds one way, the median of many round trips of a 16-byte message on loopback.
double OursLatencyMicros();
// Seconds for 1000 echoes of 1 KB between two of our transports; with peerOnTimer the echoing
// one acknowledges on the 100 ms timer only. Negative: not all came back.
double OursEchoSeconds(bool peerOnTimer);
double EnetLatencyMicros();

// Share of a core (in %) and wake-ups per second of an idle transport over a few seconds.
void OursIdleCost(double& corePercent, double& wakeups);

// count messages of size bytes from side 0 to side 1 of link; with probe, a second
// connection carries a small message every 50 ms meanwhile and its delay is measured.
LinkResult OursOverLink(const netbed::EmulatedLink& link, int count, int size, bool probe);
LinkResult EnetOverLink(const netbed::EmulatedLink& link, int count, int size, bool probe);
