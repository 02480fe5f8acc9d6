// bench_netlib_vs_enet: time to deliver every message reliably on loopback, ours and ENet's,
// without loss and through a relay that drops 2 % of the datagrams; one-way latency and the
// idle cost; and, as root with the emulated-link tools, transfers between two network
// namespaces (30 +- 10 ms with 2 % loss, a 10 Mbit/s bottleneck with a probe's delay).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "LinkRuns.h"
#include "ReconnectRun.h"
#include "RoomRuns.h"
#include "Workload.h"

// The index overwrites the first bytes of the fill, so size must be at least sizeof(int). Message
// 27, for example, is filled with 'b' (27 % 26 = 1) behind its index.
void FillMessage(uint8_t* message, int size, int index) {
    memset(message, 'a' + index % 26, size_t(size));
    memcpy(message, &index, sizeof(index));
}

// A message too short to hold an index gives -1, which matches no expected index, as those start
// at 0.
int MessageIndex(const uint8_t* message, int size) {
    int index = -1;
    if (size >= int(sizeof(index))) memcpy(&index, message, sizeof(index));
    return index;
}

namespace {

void PrintRoom(const char* name, const char* what, const RoomResult& o, const RoomResult& e,
               bool withP99) {
    auto perMessage = [](const RoomResult& r) { return r.serverWaits / double(r.echoed); };
    printf(
        "%s: ours p50 %.3f ms p99 %.3f ms cpu %.2f s, %.2f server wake-ups a message (%ld/%ld "
        "echoed); enet p50 %.3f ms p99 %.3f ms cpu %.2f s, %.2f wake-ups a message (%ld/%ld "
        "echoed)\n",
        what, o.p50Ms, o.p99Ms, o.serverCpuSeconds, perMessage(o), o.echoed, o.sent, e.p50Ms,
        e.p99Ms, e.serverCpuSeconds, perMessage(e), e.echoed, e.sent);
    printf("ratio %s_p50 ours/enet = %.3f (ours %.3f ms, anchor %.3f ms) [%s, round trip]\n", name,
           o.p50Ms / e.p50Ms, o.p50Ms, e.p50Ms, what);
    if (withP99)
        printf("ratio %s_p99 ours/enet = %.3f (ours %.3f ms, anchor %.3f ms) [%s, round trip]\n",
               name, o.p99Ms / e.p99Ms, o.p99Ms, e.p99Ms, what);
    printf("ratio %s_cpu ours/enet = %.3f (ours %.2f s, anchor %.2f s) [%s, server CPU]\n", name,
           o.serverCpuSeconds / e.serverCpuSeconds, o.serverCpuSeconds, e.serverCpuSeconds, what);
    fflush(stdout);
}

// Rooms of many clients, and small messages across a veth pair between two namespaces.
void RunRooms(bool loopbackOnly) {
    RoomShape room{50, 20, 10};
    PrintRoom("netlib_room",
              "50 clients x 20/s x 10 s on loopback, targets p50 <= 1.5, p99 <= 2.0, cpu <= 1.5",
              OursRoom(room), EnetRoom(room), true);
    if (loopbackOnly) return;
    const std::string why = VethPair::Unavailable();
    if (!why.empty()) {
        printf("namespace cases skipped: %s\n", why.c_str());
        return;
    }
    VethPair pair;
    if (!pair.Up()) {
        printf("namespace cases skipped: the veth pair did not come up\n");
        return;
    }
    const double ours = OursAcrossPair(pair, 200000, 100), enet = EnetAcrossPair(pair, 200000, 100);
    printf(
        "ratio netlib_veth ours/enet = %.3f (ours %.3f s, anchor %.3f s) [200000 x 100 B between "
        "two namespaces over a veth pair; target <= 1.0]\n",
        ours / enet, ours, enet);
    for (const int clients : {1000, 2000}) {
        RoomShape many{clients, 10, 10, &pair};
        char name[32], what[128];
        snprintf(name, sizeof(name), "netlib_room%d", clients);
        snprintf(what, sizeof(what),
                 "%d clients x 10/s x 10 s from another namespace, targets p50 <= 2.0, cpu <= 1.5",
                 clients);
        PrintRoom(name, what, OursRoom(many), EnetRoom(many), false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // "rooms" runs just the rooms and the veth pair ("rooms loopback": the room on loopback).
    // Otherwise an optional argument runs just that workload (0-3), or 4 for the latency,
    // timed-peer, reconnect and idle lines alone, for profiling one case; a second one, "ours"
    // or "enet", runs just that side of a workload.
    if (argc > 1 && std::string(argv[1]) == "rooms") {
        RunRooms(argc > 2 && std::string(argv[2]) == "loopback");
        return 0;
    }
    const int only = argc > 1 ? atoi(argv[1]) : -1;
    const std::string side = argc > 2 ? argv[2] : "";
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
        const double ours = side == "enet" ? 1 : RunOurs(w);
        const double enet = side == "ours" ? 1 : RunEnet(w);
        if (ours < 0 || enet < 0) complete = false;
        oursTotal += ours;
        enetTotal += enet;
        printf("%-28s ours %8.3f s   enet %8.3f s\n", w.name, ours, enet);
        printf("ratio netlib ours/enet = %.3f (ours %.3f s, anchor %.3f s) [%s]\n", ours / enet,
               ours, enet, w.name);
        fflush(stdout);
    }
    if (only < 0 || only == 4) {
        const double ours = OursLatencyMicros(), enet = EnetLatencyMicros();
        printf(
            "ratio netlib_latency ours/enet = %.3f (ours %.1f us, anchor %.1f us) [one way, "
            "target: ours <= anchor + 300 us]\n",
            ours / enet, ours, enet);
        // A run takes milliseconds, so one descheduled thread on a busy machine doubles it: the
        // fastest of five runs of each, taking turns.
        double withOurs = -1, withTimed = -1;
        for (int run = 0; run < 5; ++run) {
            const double prompt = OursEchoSeconds(false), timed = OursEchoSeconds(true);
            if (prompt >= 0 && (withOurs < 0 || prompt < withOurs)) withOurs = prompt;
            if (timed >= 0 && (withTimed < 0 || timed < withTimed)) withTimed = timed;
        }
        printf(
            "ratio netlib_timed_peer ours/ours = %.3f (ours %.4f s, anchor %.4f s) [1000 x 1 KB "
            "echo, the echoing peer acknowledging on the 100 ms timer against ours, fastest of "
            "5; target <= 1.5]\n",
            withTimed / withOurs, withTimed, withOurs);
        if (withOurs < 0 || withTimed < 0) complete = false;
        // The close waits for the next timer pass (every 500 ms) at its phase, so the slowest of
        // three of each.
        double live = 0, vanished = 0;
        for (int run = 0; run < 3; ++run) {
            const double l = OursReconnectMs(false), v = OursReconnectMs(true);
            if (l < 0 || v < 0) complete = false;
            live = std::max(live, l);
            vanished = std::max(vanished, v);
        }
        printf(
            "ratio netlib_reconnect vanished/live = %.3f (ours %.0f ms, anchor %.0f ms) [a "
            "reconnect while the old connection closes: its peer vanished with frames "
            "unacknowledged, against a live peer; slowest of 3; target <= 2]\n",
            vanished / live, vanished, live);
        double core, wakeups;
        OursIdleCost(core, wakeups);
        printf(
            "ratio netlib_idle ours/target = %.3f (ours %.3f %%core, anchor 2 %%core) [%.0f "
            "wake-ups/s]\n",
            core / 2, core, wakeups);
        const std::string why = only < 0 ? netbed::EmulatedLink::Unavailable() : "not asked for";
        if (!why.empty()) printf("emulated-link cases skipped: %s\n", why.c_str());
        if (why.empty()) {
            netbed::LinkShape jitter;
            jitter.delayMs = 30;
            jitter.jitterMs = 10;
            jitter.lossPercent = 2;
            LinkResult o, e;
            {
                netbed::EmulatedLink link(jitter);
                if (link.Up()) o = OursOverLink(link, 20480, 1024, false);
            }
            {
                netbed::EmulatedLink link(jitter);
                if (link.Up()) e = EnetOverLink(link, 20480, 1024, false);
            }
            printf(
                "ratio netlib_link ours/enet = %.3f (ours %.3f s, anchor %.3f s) [20 MB, 30+-10 "
                "ms, 2%% loss]\n",
                o.seconds / e.seconds, o.seconds, e.seconds);
            netbed::LinkShape narrow;
            narrow.delayMs = 30;
            narrow.bytesPerSecond = 1250000;
            const int count = 5120;  // 5 MB: about 4 s at the link's rate
            {
                netbed::EmulatedLink link(narrow);
                if (link.Up()) o = OursOverLink(link, count, 1024, true);
            }
            {
                netbed::EmulatedLink link(narrow);
                if (link.Up()) e = EnetOverLink(link, count, 1024, true);
            }
            const double bytes = double(count) * 1024;
            printf(
                "ratio netlib_bottleneck ours/enet = %.3f (ours %.3f s, anchor %.3f s) [5 MB, 10 "
                "Mbit/s: goodput ours %.0f %%, enet %.0f %% of the link; probe delay ours %.0f "
                "ms, enet %.0f ms]\n",
                o.seconds / e.seconds, o.seconds, e.seconds, bytes / o.seconds / 1250000 * 100,
                bytes / e.seconds / 1250000 * 100, o.probeMs, e.probeMs);
            // Slow start against a bottleneck's queue: the first sendings it drops are sent
            // again. ENet's side is the time, for scale.
            netbed::LinkShape fast;
            fast.delayMs = 15;
            fast.bytesPerSecond = 6250000;  // 50 Mbit/s
            {
                netbed::EmulatedLink link(fast);
                if (link.Up()) o = OursOverLink(link, 10240, 1024, false);
            }
            {
                netbed::EmulatedLink link(fast);
                if (link.Up()) e = EnetOverLink(link, 10240, 1024, false);
            }
            printf(
                "ratio netlib_first_drops ours/target = %.3f (ours %.1f %%, anchor 5 %%) [10 MB at "
                "a 50 Mbit/s bottleneck, 15 ms each way: sendings again per first sending; ours "
                "%.3f s, enet %.3f s]\n",
                o.resentPercent / 5, o.resentPercent, o.seconds, e.seconds);
        }
        fflush(stdout);
        if (only < 0) RunRooms(false);
    }
    if (!complete) printf("some runs did not deliver everything (negative times)\n");
    printf("ratio netlib ours/enet = %.3f (ours %.3f s, anchor %.3f s)\n", oursTotal / enetTotal,
           oursTotal, enetTotal);
    return complete ? 0 : 1;
}
