// Sending several datagrams to one address in one system call. The datagrams lie back to back
// in one buffer, all of one size but the last, which may be shorter; each still leaves as a
// datagram of its own.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

namespace tesvo::netlib {

// Largest number of datagrams and of bytes one call may carry.
const size_t kMaxSegments = 64;
const size_t kMaxSegmentedBytes = 65000;

// Sends total bytes cut into datagrams of segment bytes each (the last one takes the rest).
// True when every datagram went out.
bool SendSegmented(int fd, const sockaddr_in& to, const uint8_t* bytes, size_t total,
                   size_t segment);

}  // namespace tesvo::netlib
