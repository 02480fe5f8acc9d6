// A reconnect to the same peer while the old connection still closes: milliseconds from the
// close to the new connection, with the peer alive (one of our transports, which answers the
// goodbye) or vanished (a bare socket that answers connect requests and nothing else, with
// frames left unacknowledged). Negative: no new connection.
#pragma once

double OursReconnectMs(bool vanished);
