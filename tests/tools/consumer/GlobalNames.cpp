// A consumer's own translation unit: it includes every public header of the libraries and
// defines, in the global namespace, names an ordinary program might use. It must compile
// without clashes and link with both libraries, and the libraries must still work.
#include "netlib/CMiniLzo.h"
#include "netlib/ClientNet.h"
#include "netlib/MD5.h"
#include "netlib/MULTI_PACKET_Data.h"
#include "netlib/NETPacket.h"
#include "netlib/NETWORKAPI.h"
#include "netlib/NetSettings.h"
#include "netlib/PacketCache.h"
#include "netlib/ServerNet.h"
#include "netlib/TEA.h"
#include "netlib/detail/NetLog.h"
#include "netlib/md5wrapper.h"
#include "netlib/xnDownloader.h"
#include "netlib/xnNetwork.h"
#include "util/xnBufferPool.h"
#include "util/xnCSVReader.h"
#include "util/xnCalendar.h"
#include "util/xnCritical.h"
#include "util/xnDeque.h"
#include "util/xnHelpers.h"
#include "util/xnLink.h"
#include "util/xnLinkList.h"
#include "util/xnList.h"
#include "util/xnLockVal.h"
#include "util/xnLog.h"
#include "util/xnMSG.h"
#include "util/xnMap.h"
#include "util/xnMap64.h"
#include "util/xnMaskString.h"
#include "util/xnMaskValue.h"
#include "util/xnMutex.h"
#include "util/xnNumberText.h"
#include "util/xnRandomList.h"
#include "util/xnStopPoint.h"
#include "util/xnString.h"
#include "util/xnSystem.h"
#include "util/xnTextCheck.h"
#include "util/xnThread.h"
#include "util/xnTime.h"
#include "util/xnVersion.h"
#include "util/xnWideText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Same names and members as the library's own internals, defined out of line, so that any
// library object still using these names would clash at link time.
struct Packet {
    uint16_t start;
    uint16_t length;
    uint32_t Value() const;
    void SetValue(uint32_t v);
    void SetTags();
    unsigned int Size() const;
};
uint32_t Packet::Value() const {
    return length;
}
void Packet::SetValue(uint32_t v) {
    length = uint16_t(v);
}
void Packet::SetTags() {
    start = 1;
}
unsigned int Packet::Size() const {
    return length + 4u;
}

struct Client {
    int id;
    const char* name;
};

int frame = 25;

int main() {
    Packet own = {0, 0};
    own.SetValue(7);
    own.SetTags();
    Client me = {1, "me"};

    // The transport pulls in the library's framing, socket and connection objects.
    if (!NETWORKAPI::Init(nullptr, 0, false, false)) return 1;
    const bool listening = NETWORKAPI::Port() != 0;
    NETWORKAPI::Shutdown();

    tesvo::netlib::ServerNet server;
    int sent = 0;
    const bool created = server.Create(1, 2, 3, 4, [&](int, const void*, int n, int) {
        sent += n;
        return 0;
    });
    const bool packed = created && server.Send(1, 3, 4, "hello", 5, 0, true) == 0 && sent > 0;

    char csv[] = "2\nname,value\na,1\n";
    xnCSVReader table;
    if (!table.Create(csv, int(std::strlen(csv)), "inline")) return 1;

    std::printf("listening %d packed %d cell %s frame %d packet %u client %s version %s\n",
                listening, packed, table.FindValue("a", "value").c_str(), frame, own.Size(),
                me.name, TESVO_VERSION_STRING);
    return listening && packed && table.FindValue("a", "value") == "1" ? 0 : 1;
}
