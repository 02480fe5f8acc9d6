// Two network namespaces joined by a plain veth pair (no emulation), for the cases where a
// datagram must cross a real interface. Needs root and ip; everything made is removed by the
// destructor. Namespaces are named "tvroom<pid><letter>", addresses 10.214.0.1 and .2 inside
// them only.
#pragma once

#include <string>

class VethPair {
public:
    // Empty when the pair can be made here, otherwise why not (one line).
    static std::string Unavailable();

    VethPair();
    ~VethPair();
    VethPair(const VethPair&) = delete;
    VethPair& operator=(const VethPair&) = delete;

    bool Up() const { return up_; }
    // Moves the calling thread into side 0 or 1; sockets it creates then live there, and
    // threads it starts begin there.
    bool Enter(int side) const;
    const char* Address(int side) const { return side == 0 ? "10.214.0.1" : "10.214.0.2"; }

private:
    std::string Namespace(int side) const;

    std::string tag_;
    bool up_ = false;
};
