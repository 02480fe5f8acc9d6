// Datagrams from one peer into a running transport over loopback: every kind of frame, batch
// and data handling sees them. The first bytes of an input may well be a connect request, so
// later frames of the same input reach a connection.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "netlib/xnUDP_Socket.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;

namespace {

struct Target {
    Target() {
        transport = xnUDP_Socket::Create(1, false, 0);
        transport->Start(0, false);
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        memset(&to, 0, sizeof(to));
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(transport->Port());
    }
    xnUDP_Socket* transport;
    int fd;
    sockaddr_in to;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Target target;
    // An input is one or more datagrams: each starts with a length byte.
    size_t at = 0;
    while (at < size) {
        const size_t n = std::min<size_t>(data[at], size - at - 1);
        sendto(target.fd, data + at + 1, n, 0, reinterpret_cast<sockaddr*>(&target.to),
               sizeof(target.to));
        at += n + 1;
    }
    char buffer[65536];
    int id;
    while (target.transport->TakeData(id, buffer, sizeof(buffer)) >= 0) {
    }
    ConnectEvent e;
    while (target.transport->TakeEvent(e)) {
    }
    static unsigned int inputs = 0;
    if (++inputs % 256 == 0) xnSleep(1);  // let the threads keep up
    return 0;
}
