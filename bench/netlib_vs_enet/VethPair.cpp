/*
 * Builds a private two-host network out of ip commands and lets a thread step into either end of
 * it. The constructor runs the setup as one chain and records in up_ whether all of it worked, so
 * callers test Up() before Enter(). The process id in tag_ keeps the names of benchmarks running
 * at once apart.
 */
#include "VethPair.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

std::string VethPair::Unavailable() {
    if (geteuid() != 0) return "needs root for network namespaces";
    if (!Run("command -v ip")) return "needs ip (iproute2)";
    return "";
}

VethPair::VethPair() : tag_(std::to_string(getpid())) {
    if (!Unavailable().empty()) return;
    const std::string a = Namespace(0), b = Namespace(1);
    // Linux allows 15 characters in an interface name: process id 4194304 gives "tvr4194304a", 11
    // characters.
    const std::string devA = "tvr" + tag_ + "a", devB = "tvr" + tag_ + "b";
    // The chain stops at the first command that fails and leaves up_ false; the destructor still
    // deletes whatever was made.
    up_ = Run("ip netns add " + a) && Run("ip netns add " + b) &&
          Run("ip link add " + devA + " netns " + a + " type veth peer name " + devB + " netns " +
              b) &&
          Run("ip -n " + a + " addr add 10.214.0.1/24 dev " + devA) &&
          Run("ip -n " + b + " addr add 10.214.0.2/24 dev " + devB) &&
          Run("ip -n " + a + " link set " + devA + " up") &&
          Run("ip -n " + b + " link set " + devB + " up") &&
          Run("ip -n " + a + " link set lo up") && Run("ip -n " + b + " link set lo up");
}

VethPair::~VethPair() {
    // Deleting a namespace deletes the veth end inside it, and with it the pair.
    Run("ip netns del " + Namespace(0));
    Run("ip netns del " + Namespace(1));
}

std::string VethPair::Namespace(int side) const {
    return "tvroom" + tag_ + (side == 0 ? "a" : "b");
}

bool VethPair::Enter(int side) const {
    const std::string path = "/var/run/netns/" + Namespace(side);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool entered = setns(fd, CLONE_NEWNET) == 0;
    // The thread stays in the namespace after the descriptor is closed.
    close(fd);
    return entered;
}
