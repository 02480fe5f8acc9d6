#include "EmulatedLink.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "util/xnTime.h"

namespace netbed {

namespace {

bool OnPath(const char* tool) {
    const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return system(probe.c_str()) == 0;
}

void KillFromPidFile(const std::string& path) {
    std::ifstream in(path);
    long pid = 0;
    if (in >> pid && pid > 1) kill(pid_t(pid), SIGTERM);
}

}  // namespace

std::string EmulatedLink::Unavailable() {
    if (geteuid() != 0) return "needs root for network namespaces";
    for (const char* tool : {"ip", "vde_switch", "wirefilter", "nft"})
        if (!OnPath(tool)) return std::string(tool) + " is not installed";
    return "";
}

std::string EmulatedLink::Namespace(int side) const {
    return tag_ + (side == 0 ? "a" : "b");
}

bool EmulatedLink::Run(const std::string& command) {
    const std::string quiet = command + " >>" + dir_ + "/log 2>&1 </dev/null";
    if (system(quiet.c_str()) == 0) return true;
    if (error_.empty()) error_ = "failed: " + command;
    return false;
}

EmulatedLink::EmulatedLink(const LinkShape& shape) {
    // Several people may run the test bed on one machine at once: each can choose a prefix of
    // their own for what it creates.
    const char* prefix = getenv("TESVO_NETBED_PREFIX");
    if (!prefix || !*prefix) prefix = "tvnet";
    tag_ = prefix + std::to_string(getpid());
    std::string dir = std::string("/tmp/") + prefix + "XXXXXX";
    if (!mkdtemp(dir.data())) {
        error_ = "no temporary folder";
        return;
    }
    dir_ = dir.c_str();
    const std::string a = Namespace(0), b = Namespace(1);
    const std::string inA = "ip netns exec " + a + " ", inB = "ip netns exec " + b + " ";
    bool ok = Run("ip netns add " + a) && Run("ip netns add " + b);
    ok = ok && Run(inA + "ip link set lo up") && Run(inB + "ip link set lo up");
    ok = ok && Run(inA + "ip tuntap add dev tva mode tap") &&
         Run(inB + "ip tuntap add dev tvb mode tap");
    ok = ok && Run(inA + "ip addr add 10.213.0.1/24 dev tva") &&
         Run(inB + "ip addr add 10.213.0.2/24 dev tvb");
    ok = ok && Run(inA + "ip link set tva up") && Run(inB + "ip link set tvb up");
    ok = ok && Run(inA + "vde_switch --daemon --hub --tap tva --sock " + dir_ + "/hub --pidfile " +
                   dir_ + "/hub.pid");
    std::string filter =
        "wirefilter -v " + dir_ + "/hub:tap://tvb -d " + std::to_string(shape.delayMs);
    // Without -N the filter keeps frames in order: a frame drawn a short delay waits for the
    // one before it, so at any rate above a few hundred frames a second nearly every frame
    // arrives as late as the longest recent draw (37 to 39 ms for 30 + 10) and nothing is
    // reordered. The delay then grows with the rate, as a queue does, which is not the link
    // meant here. With -N each frame keeps its own draw and frames overtake each other.
    if (shape.jitterMs) filter += "+" + std::to_string(shape.jitterMs) + " -N";
    if (shape.bytesPerSecond) filter += " -b " + std::to_string(shape.bytesPerSecond);
    // The filter reads commands from its standard input, which must stay open.
    ok = ok && Run(inB + "setsid -f sh -c 'echo $$ >" + dir_ + "/filter.pid; sleep infinity | " +
                   filter + "'");
    if (ok && shape.lossPercent) {
        const std::string rule =
            "nft add table inet tvnet \\; add chain inet tvnet in "
            "'{ type filter hook input priority 0 ; }' \\; add rule inet tvnet "
            "in meta l4proto udp numgen random mod 100 '<' " +
            std::to_string(shape.lossPercent) + " drop";
        ok = Run(inA + rule) && Run(inB + rule);
    }
    // The hub and the filter attach to their taps as they start.
    if (ok) xnSleep(300);
    up_ = ok;
}

EmulatedLink::~EmulatedLink() {
    if (dir_.empty()) return;
    // The filter runs as "sleep | wirefilter" in a session of its own: end the whole group.
    std::ifstream in(dir_ + "/filter.pid");
    long group = 0;
    if (in >> group && group > 1) kill(-pid_t(group), SIGTERM);
    KillFromPidFile(dir_ + "/hub.pid");
    xnSleep(100);
    for (int side = 0; side < 2; ++side)
        system(("ip netns del " + Namespace(side) + " >/dev/null 2>&1").c_str());
    system(("rm -rf " + dir_).c_str());
}

bool EmulatedLink::Enter(int side) const {
    const std::string path = "/var/run/netns/" + Namespace(side);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool entered = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    return entered;
}

long EmulatedLink::SentDatagrams(int side) const {
    // Packets leaving the side's tap: each datagram once, however the socket batched them.
    const std::string command = "ip netns exec " + Namespace(side) + " cat /sys/class/net/" +
                                (side == 0 ? "tva" : "tvb") + "/statistics/tx_packets";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    long packets = -1;
    if (fscanf(p, "%ld", &packets) != 1) packets = -1;
    pclose(p);
    return packets;
}

}  // namespace netbed
