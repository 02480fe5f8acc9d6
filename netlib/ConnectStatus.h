// The connection events that NETWORKAPI::OnConnectStatus reports, by the numbers it gives
// them. A connection that times out or is cut for a bad link byte is also reported closed
// (kConnectionClosed) once it is removed.
#pragma once

#pragma GCC visibility push(default)

enum CONNECTSTATUS : int {
    kPeerConnected = 0,       // a peer opened a connection to us
    kConnectionClosed = 1,    // a connection was closed and removed
    kConnectionTimedOut = 2,  // no traffic from the peer for more than 10 s
    kConnectionBadLink = 3,   // more than 200 frames arrived with a wrong link byte
};

#pragma GCC visibility pop
