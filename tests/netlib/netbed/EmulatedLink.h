// Two network namespaces joined by an emulated link: a tap device in each, a hub
// (vde_switch) on one side and a wire filter (wirefilter) between the hub and the other tap
// that delays every frame, both ways, by a delay of its own drawn evenly from delayMs ±
// jitterMs; nftables drops a share of the UDP datagrams arriving on either side. Frames
// delayed by different amounts overtake each other, so jitter reorders.
// Needs root, ip, vde_switch, wirefilter and nft; everything made is removed again by the
// destructor, also after a failed test. Namespaces are named "tvnet<pid><letter>"
// (TESVO_NETBED_PREFIX in the environment replaces "tvnet").
#pragma once

#include <cstdint>
#include <string>

namespace netbed {

struct LinkShape {
    uint32_t delayMs = 0;
    uint32_t jitterMs = 0;
    uint32_t lossPercent = 0;
    uint32_t bytesPerSecond = 0;  // 0: no bandwidth limit
};

class EmulatedLink {
public:
    // Empty when the bed can be built here, otherwise why not (one line).
    static std::string Unavailable();

    explicit EmulatedLink(const LinkShape& shape);
    ~EmulatedLink();
    EmulatedLink(const EmulatedLink&) = delete;
    EmulatedLink& operator=(const EmulatedLink&) = delete;

    // Whether everything came up; Error() says what did not.
    bool Up() const { return up_; }
    const std::string& Error() const { return error_; }

    // Moves the calling thread into side 0 or 1; sockets it creates then live there.
    bool Enter(int side) const;
    // The side's address, dotted.
    const char* Address(int side) const { return side == 0 ? "10.213.0.1" : "10.213.0.2"; }
    // UDP datagrams sent from the side so far (its namespace's counter).
    long SentDatagrams(int side) const;

private:
    bool Run(const std::string& command);
    std::string Namespace(int side) const;

    std::string tag_;
    std::string dir_;
    bool up_ = false;
    std::string error_;
};

}  // namespace netbed
