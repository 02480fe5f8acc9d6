// 20 MB across two network namespaces with delay, jitter (reordering) and 2 % loss: delivered
// complete and in order, not much slower than without reordering, without flooding the link.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "EmulatedLink.h"
#include "netlib/xnUDP_Socket.h"
#include "util/xnTime.h"

using namespace tesvo::netlib;

namespace {

const int kMessages = 20480;
const int kMessageBytes = 1024;
const int kRunLimitMs = 12000;

struct BulkResult {
    bool complete = false;
    double seconds = 0;
    double datagramsPerMessage = 0;
    std::string error;
};

// A transport created by a thread inside one side of the link, so that its socket lives there.
xnUDP_Socket* StartOn(const netbed::EmulatedLink& link, int side) {
    xnUDP_Socket* t = nullptr;
    std::thread maker([&] {
        if (!link.Enter(side)) return;
        t = xnUDP_Socket::Create(-2, false, 0);
        if (t && !t->Start(0, false)) {
            t->Free();
            t = nullptr;
        }
    });
    maker.join();
    return t;
}

BulkResult SendBulk(const netbed::LinkShape& shape) {
    BulkResult result;
    netbed::EmulatedLink link(shape);
    if (!link.Up()) {
        result.error = link.Error();
        return result;
    }
    xnUDP_Socket* a = StartOn(link, 0);
    xnUDP_Socket* b = StartOn(link, 1);
    if (!a || !b) {
        result.error = "a transport did not start";
        if (a) a->Free();
        if (b) b->Free();
        return result;
    }
    const int id = a->ConnectTo(link.Address(1), b->Port(), 5000);
    if (id < 0) {
        result.error = "no connection across the link";
    } else {
        const long before = link.SentDatagrams(0) + link.SentDatagrams(1);
        const auto start = std::chrono::steady_clock::now();
        std::vector<uint8_t> message(kMessageBytes, 'm');
        for (int i = 0; i < kMessages; ++i) {
            memcpy(message.data(), &i, sizeof(i));
            if (a->SendData(id, message.data(), kMessageBytes, 0) < 0) {
                result.error = "send refused";
                break;
            }
        }
        int next = 0, from = -1;
        std::vector<uint8_t> got(kMessageBytes);
        bool inOrder = true;
        while (next < kMessages && result.error.empty() &&
               std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kRunLimitMs)) {
            const int n = b->TakeData(from, got.data(), kMessageBytes);
            if (n < 0) {
                xnSleep(1);
                continue;
            }
            int index = -1;
            memcpy(&index, got.data(), sizeof(index));
            inOrder = inOrder && n == kMessageBytes && index == next;
            ++next;
        }
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SocketChannel::Figures f;
        if (!a->ChannelFigures(id, f)) printf("  the connection is gone\n");
        if (a->ChannelFigures(id, f))
            printf(
                "  window %lu, rtt %u ms, queue %u ms, sent %lu, resent %lu, lost %u (%u as "
                "noise), needless %lu\n",
                (unsigned long)f.window, f.smoothedRtt, f.queueDelay,
                (unsigned long)f.transmissions, (unsigned long)f.resent, f.losses, f.noiseLosses,
                (unsigned long)f.duplicatesSeen);
        result.complete = next == kMessages && inOrder;
        if (result.error.empty() && !inOrder) result.error = "delivered out of order";
        if (result.error.empty() && next < kMessages)
            result.error = "only " + std::to_string(next) + " messages arrived";
        // Everything sent for the transfer, acknowledgements and resends included.
        const long after = link.SentDatagrams(0) + link.SentDatagrams(1);
        result.datagramsPerMessage = double(after - before) / kMessages;
    }
    a->Free();
    b->Free();
    return result;
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace

TEST(EmulatedLink, TwentyMegabytesWithReorderingAndLossArriveInOrderWithoutFlooding) {
    if (Sanitized()) GTEST_SKIP() << "timed transfer over an emulated link: not under sanitizers";
    const std::string why = netbed::EmulatedLink::Unavailable();
    if (!why.empty()) GTEST_SKIP() << "emulated link unavailable: " << why;

    netbed::LinkShape plain;
    plain.delayMs = 30;
    plain.lossPercent = 2;
    netbed::LinkShape jittery = plain;
    jittery.jitterMs = 10;
    // Each shape twice, taking turns, and the faster of each pair: the hub and the filter run
    // in user space, so a busy machine slows single runs unevenly.
    BulkResult steady, reordered;
    double fewestPerMessage = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const BulkResult s = SendBulk(plain);
        ASSERT_TRUE(s.complete) << s.error;
        const BulkResult r = SendBulk(jittery);
        ASSERT_TRUE(r.complete) << r.error;
        if (pass == 0 || s.seconds < steady.seconds) steady = s;
        if (pass == 0 || r.seconds < reordered.seconds) reordered = r;
        // The datagram count is judged by the leaner run too: a stalled user-space hub drops
        // what a queue behind it would have held, and the resends it forces are its own.
        fewestPerMessage =
            pass == 0 ? r.datagramsPerMessage : std::min(fewestPerMessage, r.datagramsPerMessage);
    }

    RecordProperty("seconds_without_reordering", std::to_string(steady.seconds));
    RecordProperty("seconds_with_reordering", std::to_string(reordered.seconds));
    printf(
        "20 MB, 30 ms, 2%% loss: %.2f s (%.2f datagrams a message); with 10 ms jitter: %.2f s "
        "(%.2f)\n",
        steady.seconds, steady.datagramsPerMessage, reordered.seconds,
        reordered.datagramsPerMessage);
    EXPECT_LE(reordered.seconds, 1.5 * steady.seconds);
    EXPECT_LE(fewestPerMessage, 1.3);
}
