/*
 * Tests the datagram frame and the UDP socket that carries it. A frame is a two-byte start tag, a
 * little-endian length L, two more header bytes, L bytes of contents and a two-byte end tag, L + 8
 * bytes in all. The first tests work on bytes in memory; the later ones send them over loopback,
 * with RawPeer as the end that neither checks nor unscrambles. Sockets start on port 0, so the
 * system picks a free port and Port() tells the other side where to send.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "RawPeer.h"
#include "TransportFixture.h"
#include "netlib/CUDPSocket.h"
#include "netlib/Packet.h"

using namespace tesvo::netlib;

namespace {

// L is 0 here, so the frame is just its eight bytes of tags and header.
const std::vector<uint8_t> kSmallest = {0x34, 0x12, 0x00, 0x00, 0x67, 0x00, 0x21, 0x43};

// Taken by value because Scramble works in place; the caller's frame stays plain.
std::vector<uint8_t> Scrambled(std::vector<uint8_t> f) {
    reinterpret_cast<Packet*>(f.data())->Scramble();
    return f;
}

}  // namespace

TEST(Frame, CheckAcceptsWellFramedDatagramsOnly) {
    std::vector<uint8_t> withData = {0x34, 0x12, 0x03, 0x00, 0x70, 0x05, 'a', 'b', 'c', 0x21, 0x43};
    std::vector<uint8_t> longer = withData;
    longer.insert(longer.end(), {9, 9, 9});
    std::vector<uint8_t> badEnd = kSmallest;
    badEnd[7] = 0x44;
    std::vector<uint8_t> badStart = kSmallest;
    badStart[0] = 0x35;
    std::vector<uint8_t> lengthBeyond = withData;
    // L = 4 needs 12 bytes, but the datagram has 11.
    lengthBeyond[2] = 0x04;
    const struct {
        const char* what;
        std::vector<uint8_t> datagram;
        unsigned int size;  // 0: dropped
        std::vector<uint8_t> plain;
    } cases[] = {
        {"smallest frame", kSmallest, 8, kSmallest},
        {"frame with contents", withData, 11, withData},
        {"longer datagram is cut to L + 8", longer, 11, withData},
        {"scrambled frame comes out plain", Scrambled(withData), 11, withData},
        {"bad end tag", badEnd, 0, {}},
        {"unknown start tag", badStart, 0, {}},
        {"seven bytes", std::vector<uint8_t>(kSmallest.begin(), kSmallest.end() - 1), 0, {}},
        {"L beyond the datagram", lengthBeyond, 0, {}},
    };
    // A copy for each row: Check turns a scrambled frame plain in the buffer it is given, and
    // `cases` is const.
    for (auto c : cases) {
        const unsigned int size = Packet::Check(c.datagram.data(), c.datagram.size());
        EXPECT_EQ(c.size, size) << c.what;
        if (size) {
            EXPECT_EQ(c.plain, std::vector<uint8_t>(c.datagram.begin(), c.datagram.begin() + size))
                << c.what;
        }
    }
}

TEST(Frame, ScramblingTouchesOnlyTypeLinkAndContentsAndSwapsTheStartTag) {
    std::vector<uint8_t> f = {0x34, 0x12, 0x02, 0x00, 0x10, 0x20, 0x30, 0x40, 0x21, 0x43};
    const std::vector<uint8_t> s = Scrambled(f);
    // From byte 4 on, the bytes are XORed with 0x21 and 0x43 in turn, up to the end tag: 0x10
    // becomes 0x31. L and the end tag stay readable, and the swapped start tag marks the frame as
    // scrambled.
    const std::vector<uint8_t> expected = {0x12,        0x34,        0x02,        0x00, 0x10 ^ 0x21,
                                           0x20 ^ 0x43, 0x30 ^ 0x21, 0x40 ^ 0x43, 0x21, 0x43};
    EXPECT_EQ(expected, s);
}

TEST(UDPSocket, QueuesCheckedFramesWithTheirSender) {
    CUDPSocket socket(nullptr, nullptr, 0);
    ASSERT_TRUE(socket.Start(0, false));
    RawPeer peer;
    std::vector<uint8_t> badEnd = kSmallest;
    badEnd[6] = 0;
    // The two malformed datagrams go first. If either were queued, it would come out as `first`,
    // or the final count would not be 0.
    peer.SendBytes(socket.Port(), badEnd);
    peer.SendBytes(socket.Port(), std::vector<uint8_t>(kSmallest.begin(), kSmallest.begin() + 7));
    std::vector<uint8_t> longer = kSmallest;
    longer.insert(longer.end(), {1, 2, 3});
    peer.SendBytes(socket.Port(), longer);
    std::vector<uint8_t> withData = {0x34, 0x12, 0x01, 0x00, 0x70, 0x05, 'z', 0x21, 0x43};
    peer.SendBytes(socket.Port(), Scrambled(withData));

    ASSERT_TRUE(WaitFor([&] { return socket.GetPacketCount() >= 2; }));
    UDP_Packet* first = socket.GetPacket();
    UDP_Packet* second = socket.GetPacket();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(8u, first->packet.Size());
    EXPECT_EQ(0, memcmp(&first->packet, kSmallest.data(), 8));
    EXPECT_EQ(0, memcmp(&second->packet, withData.data(), withData.size()));
    EXPECT_STREQ("127.0.0.1", first->peer.ip);
    EXPECT_EQ(peer.Port(), first->peer.port);
    // GetPacket hands the packet over to the caller, who frees it.
    free(first);
    free(second);
    EXPECT_EQ(0, socket.GetPacketCount());
}

TEST(UDPSocket, ScrambledSendLeavesTheCallersFramePlain) {
    CUDPSocket socket(nullptr, nullptr, 0);
    ASSERT_TRUE(socket.Start(0, false));
    RawPeer peer;
    // Both tags are left as zeros; SendPacket has to fill them in, and the caller's buffer shows
    // them afterwards.
    std::vector<uint8_t> f = {0, 0, 0x02, 0x00, 0x41, 0x07, 'h', 'i', 0, 0};
    PeerInfo to;
    to.SetPeer("127.0.0.1", peer.Port());
    ASSERT_TRUE(socket.SendPacket(to, reinterpret_cast<Packet*>(f.data()), true));
    const std::vector<uint8_t> plain = {0x34, 0x12, 0x02, 0x00, 0x41, 0x07, 'h', 'i', 0x21, 0x43};
    EXPECT_EQ(plain, f);
    std::vector<uint8_t> got;
    ASSERT_TRUE(peer.Receive(got, 2000));
    // The wire carries the scrambled form, although the caller's frame reads plain after the call.
    EXPECT_EQ(Scrambled(plain), got);
}

TEST(UDPSocket, StartFailsOnAPortInUse) {
    CUDPSocket first(nullptr, nullptr, 0), second(nullptr, nullptr, 0);
    ASSERT_TRUE(first.Start(0, false));
    // `first` is still alive and holds the port, so the second Start cannot bind it.
    EXPECT_FALSE(second.Start(first.Port(), false));
}

TEST(UDPSocket, SegmentedSendArrivesAsSeparateFramesWithAndWithoutCoalescing) {
    // Three 12-byte frames and a shorter last one, back to back.
    std::vector<uint8_t> run;
    // L = 4 makes 12 bytes, and `i` as the first content byte tells the frames apart, so a wrong
    // order would show.
    for (uint8_t i = 0; i < 3; ++i)
        run.insert(run.end(), {0x34, 0x12, 0x04, 0x00, 0x70, 0x05, i, 0, 0, 0, 0x21, 0x43});
    run.insert(run.end(), {0x34, 0x12, 0x01, 0x00, 0x70, 0x05, 'z', 0x21, 0x43});
    const size_t sizes[] = {12, 12, 12, 9};
    CUDPSocket sender(nullptr, nullptr, 0), receiver(nullptr, nullptr, 0);
    ASSERT_TRUE(sender.Start(0, false));
    ASSERT_TRUE(receiver.Start(0, false));
    RawPeer plain;
    PeerInfo toPlain, toReceiver;
    toPlain.SetPeer("127.0.0.1", plain.Port());
    toReceiver.SetPeer("127.0.0.1", receiver.Port());
    // With a segment size of 12 the 45 bytes split at 12, 24 and 36, which leaves 9 for the last.
    // Segments must match the frame borders, so a shorter frame can stand only at the end.
    ASSERT_TRUE(sender.SendSegments(toPlain, run.data(), run.size(), 12));
    ASSERT_TRUE(sender.SendSegments(toReceiver, run.data(), run.size(), 12));

    size_t offset = 0;
    ASSERT_TRUE(WaitFor([&] { return receiver.GetPacketCount() >= 4; }));
    for (size_t size : sizes) {
        // Both receivers are compared with the same slice of `run`, in the order sent.
        const std::vector<uint8_t> want(run.begin() + offset, run.begin() + offset + size);
        std::vector<uint8_t> got;
        ASSERT_TRUE(plain.Receive(got, 2000));
        EXPECT_EQ(want, got);
        UDP_Packet* p = receiver.GetPacket();
        ASSERT_TRUE(p);
        EXPECT_EQ(size, p->packet.Size());
        EXPECT_EQ(0, memcmp(&p->packet, want.data(), size));
        EXPECT_EQ(sender.Port(), p->peer.port);
        free(p);
        offset += size;
    }
    EXPECT_EQ(0, receiver.GetPacketCount());
}
