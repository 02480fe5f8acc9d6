// bench_netlib_vs_enet: time to deliver every message reliably on loopback, ours and ENet's,
// without loss and through a relay that drops 2 % of the datagrams.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Workload.h"

void FillMessage(uint8_t* message, int size, int index) {
    memset(message, 'a' + index % 26, size_t(size));
    memcpy(message, &index, sizeof(index));
}

int MessageIndex(const uint8_t* message, int size) {
    int index = -1;
    if (size >= int(sizeof(index))) memcpy(&index, message, sizeof(index));
    return index;
}

int main(int argc, char** argv) {
    // An optional argument runs just that workload (0-3), for profiling one case.
    const int only = argc > 1 ? atoi(argv[1]) : -1;
    const Workload workloads[] = {
        {"200000 x 100 B", 200000, 100, 0.0},
        {"50 MB in 1000 B", 50000, 1000, 0.0},
        {"200000 x 100 B, 2% loss", 200000, 100, 0.02},
        {"50 MB in 1000 B, 2% loss", 50000, 1000, 0.02},
    };
    double oursTotal = 0, enetTotal = 0;
    bool complete = true;
    for (int i = 0; i < 4; ++i) {
        if (only >= 0 && i != only) continue;
        const Workload& w = workloads[i];
        const double ours = RunOurs(w);
        const double enet = RunEnet(w);
        if (ours < 0 || enet < 0) complete = false;
        oursTotal += ours;
        enetTotal += enet;
        printf("%-28s ours %8.3f s   enet %8.3f s\n", w.name, ours, enet);
        printf("ratio netlib ours/enet = %.3f (ours %.3f s, anchor %.3f s) [%s]\n", ours / enet,
               ours, enet, w.name);
        fflush(stdout);
    }
    if (!complete) printf("some runs did not deliver everything (negative times)\n");
    printf("ratio netlib ours/enet = %.3f (ours %.3f s, anchor %.3f s)\n", oursTotal / enetTotal,
           oursTotal, enetTotal);
    return complete ? 0 : 1;
}
