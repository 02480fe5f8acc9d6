/*
 * Owns a started transport for the length of a scope and lets a test wait for its events by
 * polling, while payloads are drained without a wait of their own.
 */
#include "TransportFixture.h"

#include <gtest/gtest.h>

#include "util/xnTime.h"

using namespace tesvo::netlib;

bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
    const uint32_t start = xnGetTickCount();
    while (!cond()) {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps; cond gets
        // one last try.
        if (int(xnGetTickCount() - start) > timeoutMs) return cond();
        xnSleep(1);
    }
    return true;
}

void Drain(xnUDP_Socket* t, std::vector<Received>& out) {
    char buffer[40000];
    int id = 0, n;
    while ((n = t->TakeData(id, buffer, sizeof(buffer))) >= 0)
        out.push_back({id, std::string(buffer, size_t(n))});
}

bool NextEvent(xnUDP_Socket* t, ConnectEvent& e, int timeoutMs) {
    return WaitFor([&] { return t->TakeEvent(e); }, timeoutMs);
}

Transport::Transport() : t(xnUDP_Socket::Create(2, false, 0)) {
    EXPECT_NE(nullptr, t);
    EXPECT_TRUE(t && t->Start(0, false));
}

Transport::~Transport() {
    if (t) t->Free();
}
