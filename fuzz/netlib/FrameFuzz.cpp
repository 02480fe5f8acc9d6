// Received datagrams through the frame check; an accepted frame is read to its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "netlib/Packet.h"

using namespace tesvo::netlib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> datagram(data, data + size);
    const unsigned int n = Packet::Check(datagram.data(), datagram.size());
    unsigned int sum = 0;
    for (unsigned int i = 0; i < n; ++i) sum += datagram[i];
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
