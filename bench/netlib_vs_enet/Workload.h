// One benchmark run: count messages of size bytes, sent reliably from one endpoint to another
// on loopback, optionally through the lossy relay. Each runner returns the seconds from the
// first send until the receiver holds every message, or a negative value when it gave up.
#pragma once

#include <cstdint>

struct Workload {
    const char* name;
    int count;
    int size;
    double loss;  // share of datagrams the relay drops (0: no relay)
};

// Fills a message with its index so that the receiver can check order and completeness.
void FillMessage(uint8_t* message, int size, int index);
int MessageIndex(const uint8_t* message, int size);

double RunOurs(const Workload& w);
double RunEnet(const Workload& w);

// Seconds give up after.
const double kGiveUpSeconds = 180.0;
