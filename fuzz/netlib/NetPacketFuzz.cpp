// Received payloads as the client front reads them: a NETPacket or its packed form, and a
// multi-packet walked through the packet cache.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "netlib/CMiniLzo.h"
#include "netlib/MULTI_PACKET_Data.h"
#include "netlib/NETPacket.h"
#include "netlib/PacketCache.h"

using namespace tesvo::netlib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65535) return 0;
    static CMiniLzo lzo;
    static const bool created = lzo.Create(false);
    if (!created) return 0;
    unsigned int sum = 0;
    PacketCache cache;
    NETPacket* p = NETPacket::FromWire(lzo, data, unsigned(size));
    for (NETPacket* sub = cache.RecvPacket(p); sub; sub = cache.GetNextPacket())
        for (unsigned int i = 0; i < sub->length; ++i) sum += sub->data[i];
    cache.FreeRecvPacket();

    // The same bytes read directly as the data of a multi-packet.
    if (MULTI_PACKET_Data::Validate(data, size)) {
        auto* m = static_cast<MULTI_PACKET_Data*>(malloc(size + 1));
        memcpy(m, data, size);
        for (NETPacket* sub = m->GotoFirst(); sub; sub = m->GetNextPacket()) sum += sub->length;
        free(m);
    }
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
