#include "netlib/detail/ArrivalSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace tesvo::netlib {

ArrivalSignal::~ArrivalSignal() {
    const int fd = fd_.load();
    if (fd >= 0) close(fd);
}

int ArrivalSignal::Descriptor() {
    int fd = fd_.load(std::memory_order_acquire);
    if (fd >= 0) return fd;
    std::lock_guard<std::mutex> hold(makeLock_);
    fd = fd_.load(std::memory_order_acquire);
    if (fd < 0) {
        fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        // Raised from the start: whatever the queue held before the descriptor existed is
        // found by the reader's first look.
        if (fd >= 0) {
            const uint64_t one = 1;
            if (write(fd, &one, sizeof one) == sizeof one) raised_ = true;
            fd_.store(fd, std::memory_order_release);
        }
    }
    return fd;
}

void ArrivalSignal::Raise() {
    const int fd = fd_.load(std::memory_order_acquire);
    if (fd < 0 || raised_.exchange(true)) return;
    const uint64_t one = 1;
    // Fails only when the counter is full, which leaves it readable all the same.
    const ssize_t written = write(fd, &one, sizeof one);
    (void)written;
}

bool ArrivalSignal::Clear() {
    const int fd = fd_.load(std::memory_order_acquire);
    if (fd < 0) return false;
    raised_.store(false);
    uint64_t count = 0;
    // EAGAIN: nothing was written since the last Clear.
    const ssize_t got = read(fd, &count, sizeof count);
    (void)got;
    return true;
}

bool ArrivalSignal::Wait(uint32_t timeoutMs) {
    const int fd = Descriptor();
    if (fd < 0) return false;
    pollfd wanted = {fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&wanted, 1, int(timeoutMs > 0x7fffffffu ? 0x7fffffffu : timeoutMs));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace tesvo::netlib
