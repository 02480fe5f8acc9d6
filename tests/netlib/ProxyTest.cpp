/*
 * Checks CUDPSocket with a SOCKS5 relay in between, and its direct operation when the proxy cannot
 * be used. The proxy is set before Start, which negotiates with it, and the active flag then tells
 * which way was taken.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "RawPeer.h"
#include "TransportFixture.h"
#include "netlib/CUDPSocket.h"
#include "support/FakeSocks5.h"

using namespace tesvo::netlib;

TEST(Proxy, FramesTravelBothWaysThroughTheRelayHoweverItIsNamed) {
    for (FakeSocks5::Bound bound :
         {FakeSocks5::Bound::kIPv4, FakeSocks5::Bound::kIPv6, FakeSocks5::Bound::kName}) {
        SCOPED_TRACE(int(bound));
        FakeSocks5 proxy(false, bound);
        CUDPSocket socket(nullptr, nullptr, 0);
        socket.Proxy().SetProxy("127.0.0.1", proxy.Port(), "", "");
        ASSERT_TRUE(socket.Start(0, true));
        ASSERT_TRUE(socket.Proxy().active);
        EXPECT_EQ(proxy.RelayPort(), socket.Proxy().relayPort);

        RawPeer peer;
        PeerInfo to;
        to.SetPeer("127.0.0.1", peer.Port());
        // Length 1, type 0x41, link 0 and the single content byte 'x', between two leading and two
        // trailing bytes.
        std::vector<uint8_t> f = {0, 0, 0x01, 0x00, 0x41, 0x00, 'x', 0, 0};
        ASSERT_TRUE(socket.SendPacket(to, reinterpret_cast<Packet*>(f.data()), false));
        std::vector<uint8_t> got;
        ASSERT_TRUE(peer.Receive(got, 2000));
        EXPECT_EQ(f, got);

        // The peer answers to the relay's port, not the socket's. The packet must still name the
        // peer as its sender, so the address cannot simply be that of the arriving datagram.
        peer.SendFrame(proxy.RelayPort(), 0x42, 0, {'y'});
        ASSERT_TRUE(WaitFor([&] { return socket.GetPacketCount() > 0; }));
        UDP_Packet* p = socket.GetPacket();
        EXPECT_EQ(peer.Port(), p->peer.port);
        EXPECT_STREQ("127.0.0.1", p->peer.ip);
        EXPECT_EQ(0x42, p->packet.type);
        // A packet taken from the socket belongs to the caller.
        free(p);
    }
}

TEST(Proxy, AnUnusableProxyLeavesTheSocketWorkingDirectly) {
    FakeSocks5 refusing(true);
    const struct {
        const char* what;
        uint16_t port;
        const char* user;
    } cases[] = {
        {"refused association", refusing.Port(), ""},
        {"no proxy port", 0, ""},
        {"user name (authentication not offered)", refusing.Port(), "someone"},
    };
    for (const auto& c : cases) {
        CUDPSocket socket(nullptr, nullptr, 0);
        socket.Proxy().SetProxy("127.0.0.1", c.port, c.user, "secret");
        // Start succeeds although the proxy is unusable, so a caller who needs the proxy has to
        // look at active.
        ASSERT_TRUE(socket.Start(0, true)) << c.what;
        EXPECT_FALSE(socket.Proxy().active) << c.what;
        RawPeer peer;
        // Sent straight to the socket's own port, with no relay between.
        peer.SendFrame(socket.Port(), 0x42, 0, {});
        EXPECT_TRUE(WaitFor([&] { return socket.GetPacketCount() > 0; })) << c.what;
        socket.Clear();
    }
}
