// Rooms: many clients, each sending a small message to one server at a steady rate, the
// server echoing every message to its sender; ours and ENet's side by side. The server runs in
// a child process of its own, so that its CPU time is measured alone (from the moment every
// client is connected until the last echo); latency is each message's round trip.
#pragma once

#include "VethPair.h"

struct RoomShape {
    int clients;
    int perSecond;  // messages each client sends a second
    int seconds;    // of sending, measured
    // Null: loopback; otherwise the clients live in side 0 of the pair, the server in side 1.
    const VethPair* pair = nullptr;
};

struct RoomResult {
    double p50Ms = -1;
    double p99Ms = -1;
    double serverCpuSeconds = -1;
    double serverWaits = -1;  // the server threads' voluntary context switches (wake-ups)
    long sent = 0;
    long echoed = 0;
};

RoomResult OursRoom(const RoomShape& shape);
RoomResult EnetRoom(const RoomShape& shape);

// Seconds to deliver count messages of size bytes from side 0 to side 1 of the pair, in order,
// or a negative value when they did not all arrive.
double OursAcrossPair(const VethPair& pair, int count, int size);
double EnetAcrossPair(const VethPair& pair, int count, int size);
