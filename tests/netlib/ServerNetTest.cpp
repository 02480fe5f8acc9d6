// The server front: what clients send decodes into messages, and what it sends is what the
// client front reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TransportFixture.h"
#include "netlib/CMiniLzo.h"
#include "netlib/MULTI_PACKET_Data.h"
#include "netlib/NETPacket.h"
#include "netlib/ServerNet.h"
#include "netlib/xnNetwork.h"

using tesvo::netlib::ServerNet;

namespace {

const uint32_t kKey[4] = {7, 6, 5, 4};

// A decoded packet as a plain value, so that expected and received messages can be compared as
// whole lists.
struct Message {
    int command, sub;
    std::string data;
    bool operator==(const Message& o) const {
        return command == o.command && sub == o.sub && data == o.data;
    }
};

// Copies the packets into values, frees them and empties the vector, so the caller can go on using
// it. The explicit length keeps zero bytes and needs no terminator.
std::vector<Message> Take(std::vector<NETPacket*>& packets) {
    std::vector<Message> out;
    for (NETPacket* p : packets) {
        out.push_back(
            {p->command, p->sub, std::string(reinterpret_cast<char*>(p->data), p->length)});
        free(p);
    }
    packets.clear();
    return out;
}

using Bytes = std::vector<uint8_t>;

// The unpacked wire form: a header followed by the data, with nothing after it.
Bytes Plain(int command, int sub, const std::string& data) {
    Bytes b(data.size() + NETPacket::kHeaderSize);
    NETPacket::Write(b.data(), uint8_t(command), uint8_t(sub), data.data(), unsigned(data.size()));
    return b;
}

Bytes Packed(const Bytes& plain, const uint32_t* key) {
    CMiniLzo lzo;
    EXPECT_TRUE(lzo.Create(key[0], key[1], key[2], key[3], false));
    Bytes out(4096);
    out.resize(NETPacket::Pack(lzo, reinterpret_cast<const NETPacket*>(plain.data()), out.data(),
                               unsigned(out.size())));
    return out;
}

Bytes Multi(const std::vector<Message>& messages) {
    MULTI_PACKET_Data* m = MULTI_PACKET_Data::Create(480);
    for (const Message& msg : messages)
        EXPECT_TRUE(m->AddSubData(uint8_t(msg.command), uint8_t(msg.sub), msg.data.data(),
                                  unsigned(msg.data.size())));
    Bytes wrapper(m->WireSize() + NETPacket::kHeaderSize);
    NETPacket::Write(wrapper.data(), 255, 255, m, m->WireSize());
    free(m);
    return wrapper;
}

TEST(ServerNet, DecodesEveryFormAClientSendsAndRefusesTheRest) {
    ServerNet front;
    // Decode sends nothing, so a send function that does nothing is enough here.
    ASSERT_TRUE(front.Create(kKey[0], kKey[1], kKey[2], kKey[3],
                             [](int, const void*, int, int) { return 0; }));
    const uint32_t otherKey[4] = {1, 1, 1, 1};
    const std::vector<Message> three = {{3, 1, "one"}, {3, 2, ""}, {4, 1, "three"}};
    // Only the inner container is damaged. The outer packet stays whole, which is why the expected
    // result is kUnreadable and not kNotAMessage.
    Bytes damaged = Multi(three);
    damaged[NETPacket::kHeaderSize + 4] = 200;  // used length beyond the bytes
    Bytes cut = Plain(9, 8, "hello");
    // The header still announces five bytes of data while four are left.
    cut.pop_back();
    const struct {
        const char* what;
        Bytes bytes;
        int result;
        std::vector<Message> messages;
    } cases[] = {
        {"plain", Plain(9, 8, "hello"), 1, {{9, 8, "hello"}}},
        {"packed",
         Packed(Plain(9, 8, "hello hello hello"), kKey),
         1,
         {{9, 8, "hello hello hello"}}},
        {"multi-packet", Multi(three), 3, three},
        {"packed multi-packet", Packed(Multi(three), kKey), 3, three},
        {"packed with other keys",
         Packed(Plain(9, 8, "hello"), otherKey),
         ServerNet::kUnreadable,
         {}},
        {"damaged multi-packet", damaged, ServerNet::kUnreadable, {}},
        {"unknown tag", Bytes{1, 2, 3, 4, 5, 6, 7}, ServerNet::kNotAMessage, {}},
        {"cut short", cut, ServerNet::kNotAMessage, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NETPacket*> out;
        // On success the result is the number of messages, so the three in one container give 3.
        EXPECT_EQ(c.result, front.Decode(c.bytes.data(), unsigned(c.bytes.size()), out));
        // For refused input the expected list is empty, so a partly decoded message left in out
        // would fail here.
        EXPECT_EQ(c.messages, Take(out));
    }
}

TEST(ServerNet, SendsPlainPackedAndMultiFormsAndRefusesWhatCannotGo) {
    std::vector<std::pair<int, Bytes>> sent;
    ServerNet front;
    ASSERT_TRUE(front.Create(kKey[0], kKey[1], kKey[2], kKey[3],
                             [&](int id, const void* bytes, int n, int) {
                                 const uint8_t* b = static_cast<const uint8_t*>(bytes);
                                 sent.push_back({id, Bytes(b, b + n)});
                                 return 0;
                             }));
    const std::string text(300, 'a');  // compresses well
    EXPECT_EQ(0, front.Send(5, 1, 2, text.data(), unsigned(text.size()), 0, false));
    EXPECT_EQ(0, front.Send(5, 1, 2, text.data(), unsigned(text.size()), 0, true));
    MULTI_PACKET_Data* m = MULTI_PACKET_Data::Create(480);
    EXPECT_TRUE(m->AddSubData(1, 1, "x", 1));
    EXPECT_TRUE(m->AddSubData(1, 2, "yz", 2));
    EXPECT_EQ(0, front.SendMulti(6, m, 0, true));
    m->Clear();
    EXPECT_EQ(-1, front.SendMulti(6, m, 0, true));
    free(m);
    const std::string tooBig(ServerNet::kPackArea, 'b');
    EXPECT_EQ(-1, front.Send(5, 1, 2, tooBig.data(), unsigned(tooBig.size()), 0, false));
    EXPECT_EQ(-1, front.Send(-1, 1, 2, "a", 1, 0, false));
    EXPECT_EQ(-1, front.Send(5, 1, 2, nullptr, 3, 0, false));
    // Noise near the largest size does not pack into the area: refused, not sent plain.
    std::string noise(ServerNet::kPackArea - NETPacket::kHeaderSize, 0);
    uint32_t state = 99;
    for (char& ch : noise) ch = char((state = state * 1103515245u + 12345u) >> 24);
    EXPECT_EQ(ServerNet::kCannotPack,
              front.Send(5, 1, 2, noise.data(), unsigned(noise.size()), 0, true));

    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(Plain(1, 2, text), sent[0].second);
    EXPECT_EQ(0x59, sent[1].second[0]);  // the packed tag, and smaller than the plain form
    EXPECT_LT(sent[1].second.size(), sent[0].second.size());
    EXPECT_EQ(6, sent[2].first);
    // The client front reads them as it reads its own.
    CMiniLzo client;
    EXPECT_TRUE(client.Create(kKey[0], kKey[1], kKey[2], kKey[3], false));
    NETPacket* unpacked =
        NETPacket::FromWire(client, sent[1].second.data(), unsigned(sent[1].second.size()));
    ASSERT_NE(nullptr, unpacked);
    EXPECT_EQ(Plain(1, 2, text), Bytes(reinterpret_cast<uint8_t*>(unpacked),
                                       reinterpret_cast<uint8_t*>(unpacked) + unpacked->Size()));
    free(unpacked);
    std::vector<NETPacket*> out;
    EXPECT_EQ(2, front.Decode(sent[2].second.data(), unsigned(sent[2].second.size()), out));
    EXPECT_EQ((std::vector<Message>{{1, 1, "x"}, {1, 2, "yz"}}), Take(out));
}

// Handlers are registered as plain functions, so what they receive has to go through a global.
std::vector<Message> gHandled;
// Copies the message and leaves the packet alone, unlike Take, which frees what it is given.
void Handle(NETPacket* p, void*, void*) {
    gHandled.push_back(
        {p->command, p->sub, std::string(reinterpret_cast<char*>(p->data), p->length)});
}

TEST(ServerNet, TalksWithTheClientFrontOverATransport) {
    Transport server;
    ServerNet front;
    ASSERT_TRUE(front.Create(
        kKey[0], kKey[1], kKey[2], kKey[3],
        [&](int id, const void* b, int n, int channel) {
            return server->SendData(id, b, n, channel);
        },
        [&](int& id, void* buffer, int size) { return server->TakeData(id, buffer, size); }));
    ASSERT_TRUE(xnNetwork::Create(kKey[0], kKey[1], kKey[2], kKey[3]));
    xnNetwork* client = xnNetwork::shareNetwork();
    gHandled.clear();
    client->SetProcessPacketFunc(1, 1, &Handle, nullptr);
    client->SetProcessPacketFunc(1, 2, &Handle, nullptr);
    ASSERT_TRUE(client->Connect("127.0.0.1", server->Port()));
    ConnectEvent e;
    ASSERT_TRUE(NextEvent(server.t, e));
    ASSERT_TRUE(WaitFor([&] { return !client->IsDisconnected(); }));

    ASSERT_TRUE(client->SendPacket(3, 1, "one", 3));
    ASSERT_TRUE(client->SendPacket(3, 2, "two", 3));
    client->FlushPacket();
    std::vector<NETPacket*> received;
    int from = -1;
    ASSERT_TRUE(WaitFor([&] {
        (void)front.Receive(from, received);
        return received.size() >= 2;
    }));
    EXPECT_EQ(e.id, from);
    EXPECT_EQ((std::vector<Message>{{3, 1, "one"}, {3, 2, "two"}}), Take(received));
    EXPECT_EQ(ServerNet::kNothingWaiting, front.Receive(from, received));

    MULTI_PACKET_Data* m = MULTI_PACKET_Data::Create(480);
    EXPECT_TRUE(m->AddSubData(1, 1, "first", 5));
    EXPECT_TRUE(m->AddSubData(1, 2, "second", 6));
    ASSERT_GE(front.SendMulti(e.id, m, 0, true), 0);
    free(m);
    ASSERT_GE(front.Send(e.id, 1, 1, "third", 5, 0, true), 0);
    ASSERT_TRUE(WaitFor([&] {
        client->UpdatePackets(nullptr, nullptr);
        return gHandled.size() >= 3;
    }));
    EXPECT_EQ((std::vector<Message>{{1, 1, "first"}, {1, 2, "second"}, {1, 1, "third"}}), gHandled);
    xnNetwork::Destroy();
}

}  // namespace
