// The one check every received frame passes before it is dispatched: its kind is known and its
// contents hold at least what that kind reads (a command batch also holds every record its
// count announces).
#pragma once

#include "netlib/Packet.h"

namespace tesvo::netlib::frame {

// Bytes of contents a frame of the kind must carry at least; -1 for a kind this end does not
// know.
int MinimumContents(uint8_t kind);

// True when the frame (already through Packet::Check) may be dispatched.
bool Dispatchable(const Packet& frame);

}  // namespace tesvo::netlib::frame
