/*
 * Measures echo rooms, many clients against one server, and bulk transfers across a pair of
 * namespaces, for our transport and for ENet. In a room the server runs in a forked child, so its
 * CPU time and waits can be read apart from the clients' own. RunRoom drives the phases: client
 * threads connect and report ready, the child starts counting, messages flow, late echoes drain,
 * the child reports, and then the threads are told to finish. Clients and server are supplied as
 * functions, so both libraries go through the same phases and the same send schedule. The bulk
 * transfers need no child: both ends sit in this process, each opened on a thread that entered its
 * side.
 */
#include "RoomRuns.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Workload.h"
#include "netlib/NETWORKAPI.h"
#include "netlib/xnUDP_Socket.h"

using namespace tesvo::netlib;
using Clock = std::chrono::steady_clock;

namespace {

const int kClientsPerThread = 50;
// Echoes still on their way when the sending stops get this long to come back.
const int kDrainMs = 1000;

// What every message carries: its sender and when it left.
struct Stamp {
    // The fields add up to 16 bytes without padding and travel as raw memory. The server sends
    // them back untouched, so the process that wrote a stamp also reads it, with the same layout
    // and the same clock.
    int32_t client;
    int32_t seq;
    int64_t sentNs;
};

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The process's CPU seconds and its threads' waits (voluntary context switches) so far.
struct Spent {
    double cpu;
    double waits;
};

Spent SpentSoFar() {
    // Counts the calling process alone, all its threads together, so in the child it covers just
    // the server. Seconds and microseconds are joined: 2 s and 500,000 us are 2.5.
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return {double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6,
            double(r.ru_nvcsw)};
}

void RaiseDescriptorLimit() {
    // Raises the soft limit to the hard one, which needs no privilege. A room opens sockets for
    // each of its clients in one process. The rooms call this before the fork, so the server's
    // child inherits the higher limit.
    rlimit l{};
    if (getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
        l.rlim_cur = l.rlim_max;
        setrlimit(RLIMIT_NOFILE, &l);
    }
}

// The server's process: told by the parent when to start and stop counting its CPU time.
// Protocol on the pipes: the child writes its port; the parent writes 'b' (begin), 'e' (end,
// answered with the CPU seconds and the waits in between) and closes its end to stop the
// child.
class ServerChild {
public:
    // serve runs in the child: it writes the port with ready and serves until stopping.
    using Serve = std::function<void(const std::function<void(uint16_t)>& ready,
                                     const std::atomic<bool>& stopping)>;

    ServerChild(const VethPair* pair, const Serve& serve) {
        int down[2], up[2];
        // A failure here leaves port_ at 0, which RunRoom takes as "no server" and answers with an
        // empty result.
        if (pipe(down) != 0 || pipe(up) != 0) return;
        // Unprinted output would otherwise be copied into the child along with the rest of the
        // memory.
        fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            // Each process closes the ends it does not use, and this is more than tidiness. If the
            // child kept down[1] open, its own copy would stop it from ever seeing the end of the
            // pipe, and it would not stop. If the parent kept up[1], reading the port would hang
            // when the child dies before writing it.
            close(down[1]);
            close(up[0]);
            RunChild(pair, serve, down[0], up[1]);
        }
        close(down[0]);
        close(up[1]);
        toChild_ = down[1];
        fromChild_ = up[0];
        uint16_t port = 0;
        if (pid_ > 0 && read(fromChild_, &port, sizeof(port)) == sizeof(port)) port_ = port;
    }
    ~ServerChild() {
        // Closing the pipe is the stop signal: the child's control thread reads end of file and
        // sets stopping. It must come before waitpid, which would otherwise wait for a child that
        // nobody told to finish.
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    uint16_t Port() const { return port_; }
    void Begin() { Say('b'); }
    Spent End() {
        // Blocks until the child answers. If the child is gone the read comes back short and both
        // figures become -1, so a missing measurement is not taken for zero cost.
        Say('e');
        Spent spent{-1, -1};
        if (read(fromChild_, &spent, sizeof(spent)) != sizeof(spent)) spent = {-1, -1};
        return spent;
    }

private:
    void Say(char c) {
        if (write(toChild_, &c, 1) != 1) perror("room server");
    }
    [[noreturn]] static void RunChild(const VethPair* pair, const Serve& serve, int in, int out) {
        // Entered before any thread or socket of the server is made, since new threads inherit the
        // namespace of the one that starts them. On failure the exit closes the pipe and the
        // parent finds no port.
        if (pair && !pair->Enter(1)) _exit(1);
        std::atomic<bool> stopping{false};
        // Serving keeps the main thread busy, so the commands are read here. 'b' stores a baseline
        // and 'e' reports the difference: 0.4 CPU seconds at the start and 1.9 at the end are sent
        // as 1.5. Leaving the loop, by end of file or a failed write, ends the serving as well.
        std::thread control([&] {
            Spent began{0, 0};
            char c;
            while (read(in, &c, 1) == 1) {
                if (c == 'b') began = SpentSoFar();
                if (c == 'e') {
                    const Spent now = SpentSoFar();
                    const Spent spent{now.cpu - began.cpu, now.waits - began.waits};
                    if (write(out, &spent, sizeof(spent)) != sizeof(spent)) break;
                }
            }
            stopping = true;
        });
        serve([&](uint16_t port) { (void)!write(out, &port, sizeof(port)); }, stopping);
        // When serve returns early, after reporting port 0, the child still waits here until the
        // parent closes its end of the pipe.
        control.join();
        // The child is a copy of the parent in the middle of a constructor. Returning would let it
        // run the parent's code a second time; _exit also skips the parent's exit handlers.
        _exit(0);
    }

    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    uint16_t port_ = 0;
};

// The part of a room every client thread shares: when to send, what came back.
struct Room {
    // A reference, so the shape has to outlive the room.
    const RoomShape& shape;
    // Two flags because the phases end apart: clearing sending stops new messages while the
    // threads go on collecting echoes, and done then lets them leave.
    std::atomic<bool> sending{false}, done{false};
    // ready counts threads, while failed counts clients, or one for a whole thread that could not
    // enter its namespace.
    std::atomic<int> ready{0}, failed{0};
    std::atomic<long> sent{0}, echoed{0};
    std::mutex lock;
    std::vector<float> roundTripsUs;

    explicit Room(const RoomShape& s) : shape(s) {}
    // At 20 messages a second this is 50,000,000 ns, or 50 ms. perSecond must not be zero.
    int64_t PeriodNs() const { return 1000000000LL / shape.perSecond; }
    void Keep(std::vector<float>& mine) {
        // Each thread gathers its times in a vector of its own and hands them over once, at its
        // end, so this lock is not touched while messages are being timed.
        std::lock_guard<std::mutex> hold(lock);
        roundTripsUs.insert(roundTripsUs.end(), mine.begin(), mine.end());
    }
};

// Runs the room: threads of up to 50 clients each, made by run(room, first, count); the
// server's CPU between the moment all are connected and the last echo.
RoomResult RunRoom(const RoomShape& shape, ServerChild& server,
                   const std::function<void(Room&, int, int, uint16_t)>& run) {
    RoomResult result;
    if (server.Port() == 0) return result;
    Room room(shape);
    std::vector<std::thread> threads;
    // 120 clients make three threads, starting at 0, 50 and 100, the last with 20 clients. first
    // is captured by value because the loop goes on changing it while the threads start.
    for (int first = 0; first < shape.clients; first += kClientsPerThread)
        threads.emplace_back([&, first] {
            if (shape.pair && !shape.pair->Enter(0)) {
                // A thread that gives up must still count as ready, or the wait below would never
                // end. failed is raised before ready, here and in the client functions, so once
                // all are ready the count of failures is complete.
                ++room.failed;
                ++room.ready;
                return;
            }
            run(room, first, std::min(kClientsPerThread, shape.clients - first), server.Port());
        });
    const int groups = int(threads.size());
    while (room.ready < groups) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // With a single client missing the load would not be the one asked for, so nothing is measured
    // and the counts stay at zero.
    if (room.failed == 0) {
        server.Begin();
        room.sending = true;
        std::this_thread::sleep_for(std::chrono::seconds(shape.seconds));
        room.sending = false;
        const auto drainUntil = Clock::now() + std::chrono::milliseconds(kDrainMs);
        // Ends as soon as the echoes have caught up with the messages sent; the time limit matters
        // when some never return.
        while (room.echoed < room.sent && Clock::now() < drainUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Taken after the drain, so the last echoes are paid for, and before done is set, so that
        // the clients' closing is not charged to the server.
        const Spent spent = server.End();
        result.serverCpuSeconds = spent.cpu;
        result.serverWaits = spent.waits;
    }
    room.done = true;
    // The threads deliver their round trips in Keep just before they end, so roundTripsUs is
    // complete, and free to use without the lock, only after these joins.
    for (std::thread& t : threads) t.join();
    result.sent = room.sent;
    result.echoed = room.echoed;
    std::vector<float>& rt = room.roundTripsUs;
    if (room.failed == 0 && !rt.empty()) {
        auto at = [&](double share) {
            // With 200 samples the median is index 100 and the 99th percentile index 198; the
            // minimum keeps a share near 1 inside the vector. nth_element puts just that one value
            // in its place and reorders the others, which does not disturb the next call. Samples
            // are microseconds, hence the division to get milliseconds.
            const size_t k = std::min(rt.size() - 1, size_t(share * double(rt.size())));
            std::nth_element(rt.begin(), rt.begin() + long(k), rt.end());
            return double(rt[k]) / 1000.0;
        };
        result.p50Ms = at(0.50);
        result.p99Ms = at(0.99);
    } else if (room.failed) {
        fprintf(stderr, "room: %d clients could not connect\n", int(room.failed));
    }
    return result;
}

// A client thread's schedule: each client sends every period, the clients spread over it.
struct Schedule {
    std::vector<int64_t> next;
    std::vector<int32_t> seq;
    int64_t period;

    Schedule(const Room& room, int first, int count) : next(size_t(count)), seq(size_t(count)) {
        period = room.PeriodNs();
        const int64_t now = NowNs();
        for (int i = 0; i < count; ++i)
            next[size_t(i)] = now + period * (first + i) / room.shape.clients;
    }
    // Calls send(i, stamp) for every client due; the milliseconds until the next is due.
    template <typename Send>
    int SendDue(Room& room, int first, Send send) {
        // The clock is read once for the pass, and soonest starts 10 ms ahead. That bounds the
        // wait returned to the caller, so its loop looks at room.done and services its sockets at
        // least that often even when no client is due.
        int64_t now = NowNs(), soonest = now + 10000000;
        for (size_t i = 0; i < next.size(); ++i) {
            if (!room.sending) {
                next[i] = now + period;
            } else if (next[i] <= now) {
                // The stamp holds the time the pass began, so the work done for earlier clients of
                // the same pass counts towards the round trip. The sequence number advances even
                // if the send is refused.
                const Stamp s{int32_t(first + int(i)), seq[i]++, now};
                // Only accepted messages count, so the drain does not wait for the echo of one
                // that never left.
                if (send(i, s)) ++room.sent;
                // A client that fell behind does not send a burst to catch up.
                next[i] = std::max(next[i] + period, now);
            }
            soonest = std::min(soonest, next[i]);
        }
        // Rounded down to whole milliseconds: 3.7 ms until the next message gives 3, and less than
        // one gives 0. The caller's poll thus wakes early rather than late, and an overdue client
        // makes it return at once.
        return int(std::max<int64_t>(0, (soonest - now) / 1000000));
    }
};

void KeepEcho(Room& room, std::vector<float>& mine, const void* data, int n) {
    // Anything that is not exactly one stamp is neither timed nor counted.
    if (n != int(sizeof(Stamp))) return;
    Stamp s;
    // Copied because the receive buffer promises no alignment for the stamp's 64-bit field.
    memcpy(&s, data, sizeof(s));
    mine.push_back(float(NowNs() - s.sentNs) / 1000.0f);
    // RunRoom compares this counter with sent to end the drain early.
    ++room.echoed;
}

const char* ServerAddress(const RoomShape& shape) {
    return shape.pair ? shape.pair->Address(1) : "127.0.0.1";
}

void OursClients(Room& room, int first, int count, uint16_t port) {
    std::vector<xnUDP_Socket*> transports;
    std::vector<int> ids;
    std::vector<pollfd> fds;
    for (int i = 0; i < count; ++i) {
        // A client of a room has one connection: one pair of threads serves it.
        xnUDP_Socket* t = xnUDP_Socket::Create(-1, false, 0);
        // A failed create, start or connect all end as -1. The entry is still added to the three
        // vectors, which share one index per client, and the send below checks the id.
        const int id =
            t && t->Start(0, false) ? t->ConnectTo(ServerAddress(room.shape), port, 5000) : -1;
        if (id < 0) ++room.failed;
        transports.push_back(t);
        ids.push_back(id);
        // poll skips a negative descriptor and reports no events for it, so the loop below does
        // not reach a transport that is null.
        fds.push_back({t ? t->DataDescriptor() : -1, POLLIN, 0});
    }
    ++room.ready;
    Schedule schedule(room, first, count);
    std::vector<float> mine;
    std::vector<uint8_t> buffer(2048);
    while (!room.done) {
        const int wait = schedule.SendDue(room, first, [&](size_t i, const Stamp& s) {
            return ids[i] >= 0 && transports[i]->SendData(ids[i], &s, sizeof(s), 0) >= 0;
        });
        poll(fds.data(), fds.size(), wait);
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            int from, n;
            // Takes all that is waiting before the next round of sends; a negative result means
            // nothing is left.
            while ((n = transports[i]->TakeData(from, buffer.data(), int(buffer.size()))) >= 0)
                KeepEcho(room, mine, buffer.data(), n);
        }
    }
    room.Keep(mine);
    for (xnUDP_Socket* t : transports)
        if (t) t->Free();
}

void EnetClients(Room& room, int first, int count, uint16_t port) {
    ENetAddress to;
    enet_address_set_host(&to, ServerAddress(room.shape));
    to.port = port;
    std::vector<ENetHost*> hosts;
    std::vector<ENetPeer*> peers;
    std::vector<pollfd> fds;
    for (int i = 0; i < count; ++i) {
        // One host, and so one socket, per client, as separate programs would have. It needs a
        // single peer and a single channel.
        ENetHost* h = enet_host_create(nullptr, 1, 1, 0, 0);
        hosts.push_back(h);
        // This starts the handshake without waiting for it. The connections of all hosts then
        // advance together in the rounds below, instead of one after the other.
        peers.push_back(h ? enet_host_connect(h, &to, 1, 0) : nullptr);
        fds.push_back({h ? int(h->socket) : -1, POLLIN, 0});
    }
    std::vector<bool> connected(size_t(count), false);
    int up = 0;
    ENetEvent e;
    // At most 500 rounds with a 10 ms pause, a little over 5 seconds. A host that could not be
    // created is never counted in up, so the remaining rounds run out and it is reported as
    // failed.
    for (int round = 0; round < 500 && up < count; ++round) {
        for (size_t i = 0; i < hosts.size(); ++i)
            while (hosts[i] && enet_host_service(hosts[i], &e, 0) > 0)
                if (e.type == ENET_EVENT_TYPE_CONNECT && !connected[i]) {
                    connected[i] = true;
                    ++up;
                }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    room.failed += count - up;
    ++room.ready;
    Schedule schedule(room, first, count);
    std::vector<float> mine;
    while (!room.done) {
        const int wait = schedule.SendDue(room, first, [&](size_t i, const Stamp& s) {
            // Returning false keeps a client without a connection out of the sent count.
            if (!connected[i]) return false;
            enet_peer_send(peers[i], 0,
                           enet_packet_create(&s, sizeof(s), ENET_PACKET_FLAG_RELIABLE));
            // Out at once, as our SendData hands it to the transport at once.
            enet_host_flush(hosts[i]);
            return true;
        });
        poll(fds.data(), fds.size(), wait);
        // Every host is serviced each pass: its acknowledgements and pings leave there.
        for (ENetHost* h : hosts) {
            while (h && enet_host_service(h, &e, 0) > 0) {
                if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
                KeepEcho(room, mine, e.packet->data, int(e.packet->dataLength));
                // A received packet belongs to the application, which has to destroy it once the
                // stamp has been read.
                enet_packet_destroy(e.packet);
            }
        }
    }
    room.Keep(mine);
    for (size_t i = 0; i < hosts.size(); ++i) {
        // Reset drops the peer at once without telling the server, so no further servicing is
        // needed before the host is destroyed.
        if (peers[i]) enet_peer_reset(peers[i]);
        if (hosts[i]) enet_host_destroy(hosts[i]);
    }
}

}  // namespace

RoomResult OursRoom(const RoomShape& shape) {
    // The limit comes first and the fork second. The library is started inside the child alone, so
    // its threads and their cost belong to the server's process.
    RaiseDescriptorLimit();
    // The server is the library as a program uses it: NETWORKAPI with its default threads.
    ServerChild server(shape.pair, [](const auto& ready, const std::atomic<bool>& stopping) {
        NETWORKAPI::SetServer(true);
        // For profiling, another thread count than the library's default.
        if (const char* threads = getenv("TESVO_BENCH_SERVER_THREADS"))
            NETWORKAPI::SetThreadCount(atoi(threads));
        // Port 0 tells the parent that there is no server to connect to.
        if (!NETWORKAPI::Init(nullptr, 0, false, false)) return ready(0);
        ready(NETWORKAPI::Port());
        std::vector<uint8_t> buffer(2048);
        while (!stopping) {
            int id, status;
            // The last argument bounds the wait, so stopping is noticed when no messages come.
            // Connection events are taken from their own queue below, and only when no message was
            // there, so they do not hold up echoes.
            const int n = NETWORKAPI::Recive(id, buffer.data(), int(buffer.size()), 10);
            if (n > 0 && NETWORKAPI::Send(id, buffer.data(), n, 0) < 0) continue;
            char address[16];
            uint16_t from;
            while (n < 0 && NETWORKAPI::OnConnectStatus(status, address, from) >= 0) {
            }
        }
        NETWORKAPI::ShutdownNow();
    });
    return RunRoom(shape, server, &OursClients);
}

RoomResult EnetRoom(const RoomShape& shape) {
    RaiseDescriptorLimit();
    if (enet_initialize() != 0) return {};
    const int clients = shape.clients;
    ServerChild server(shape.pair, [clients](const auto& ready, const std::atomic<bool>& stopping) {
        // Initialised in the child as well as in the parent, so the server does not lean on state
        // copied by the fork.
        if (enet_initialize() != 0) return ready(0);
        ENetAddress any;
        any.host = ENET_HOST_ANY;
        any.port = 0;
        // One peer slot for each client and 16 to spare; the number of clients is captured by
        // value.
        ENetHost* host = enet_host_create(&any, size_t(clients) + 16, 1, 0, 0);
        if (!host) return ready(0);
        ENetAddress bound;
        enet_socket_get_address(host->socket, &bound);
        ready(bound.port);
        ENetEvent e;
        while (!stopping) {
            // stopping is tested here too, because under steady traffic the service call can keep
            // returning events and the outer test would not be reached.
            while (!stopping && enet_host_service(host, &e, 10) > 0) {
                if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
                // The echo is queued and leaves during a later service call of this loop, without
                // an explicit flush. The new packet copies the data, so the received one can go
                // right away.
                enet_peer_send(e.peer, 0,
                               enet_packet_create(e.packet->data, e.packet->dataLength,
                                                  ENET_PACKET_FLAG_RELIABLE));
                enet_packet_destroy(e.packet);
            }
        }
        enet_host_destroy(host);
    });
    return RunRoom(shape, server, &EnetClients);
}

double OursAcrossPair(const VethPair& pair, int count, int size) {
    xnUDP_Socket* sides[2] = {nullptr, nullptr};
    bool started = true;
    for (int side = 0; side < 2; ++side) {
        // The socket belongs to the namespace of the thread that opens it.
        std::thread open([&] {
            sides[side] = xnUDP_Socket::Create(1, side == 1, 0);
            // Once one side fails, started stays false and the other is not started. The test of
            // started below also guards the use of both pointers. The join before the next pass
            // means the flag is never written by two threads at once.
            started = started && pair.Enter(side) && sides[side] && sides[side]->Start(0, false);
        });
        open.join();
    }
    double seconds = -1;
    const int id = started ? sides[0]->ConnectTo(pair.Address(1), sides[1]->Port(), 5000) : -1;
    if (id >= 0) {
        std::vector<uint8_t> message(static_cast<size_t>(size)), buffer(65536);
        int received = 0, sent = 0, from = 0;
        bool inOrder = true;
        const auto start = Clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        while (received < count && elapsed() < kGiveUpSeconds) {
            for (int k = 0; k < 64 && sent < count && sent - received < 4000; ++k) {
                FillMessage(message.data(), size, sent);
                const int waiting = sides[0]->SendData(id, message.data(), size, 0);
                // A refused message is not counted, so the same index is filled and offered again
                // in the next slice. The other break ends a slice early once more than 4000 are
                // reported waiting.
                if (waiting < 0) break;
                ++sent;
                if (waiting > 4000) break;
            }
            int n, got = 0;
            while ((n = sides[1]->TakeData(from, buffer.data(), int(buffer.size()))) >= 0) {
                if (n != size || MessageIndex(buffer.data(), n) != received) inOrder = false;
                ++received;
                ++got;
            }
            // Waits only when there is nothing else to do: no message arrived, and either all are
            // sent or the sender is 4000 ahead. Otherwise the loop goes straight back to sending.
            if (!got && (sent >= count || sent - received >= 4000))
                (void)sides[1]->TakeDataWaiting(from, buffer.data(), 0, 1);
        }
        if (received == count && inOrder) seconds = elapsed();
    }
    for (xnUDP_Socket* s : sides)
        if (s) s->Free();
    return seconds;
}

double EnetAcrossPair(const VethPair& pair, int count, int size) {
    if (enet_initialize() != 0) return -1;
    ENetHost* hosts[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
        std::thread open([&] {
            if (!pair.Enter(side)) return;
            ENetAddress any;
            any.host = ENET_HOST_ANY;
            any.port = 0;
            hosts[side] = enet_host_create(side == 1 ? &any : nullptr, 4, 1, 0, 0);
        });
        // Joined inside the loop, so the entry in hosts is written before the main thread or the
        // next pass looks at it.
        open.join();
    }
    if (!hosts[0] || !hosts[1]) return -1;
    ENetAddress bound, to;
    enet_socket_get_address(hosts[1]->socket, &bound);
    enet_address_set_host(&to, pair.Address(1));
    to.port = bound.port;
    std::atomic<int> received{0};
    std::atomic<bool> inOrder{true}, stop{false};
    // Started before the connect because the server must be serviced for the handshake to finish.
    // After this the main thread leaves hosts[1] alone until the join.
    std::thread receiver([&] {
        ENetEvent e;
        while (!stop) {
            while (enet_host_service(hosts[1], &e, 1) > 0) {
                if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
                const int n = int(e.packet->dataLength);
                if (n != size || MessageIndex(e.packet->data, n) != received) inOrder = false;
                ++received;
                enet_packet_destroy(e.packet);
            }
        }
    });
    ENetPeer* peer = enet_host_connect(hosts[0], &to, 1, 0);
    ENetEvent e;
    bool connected = false;
    for (int i = 0; i < 500 && !connected; ++i)
        connected = enet_host_service(hosts[0], &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT;
    double seconds = -1;
    if (connected) {
        std::vector<uint8_t> message(static_cast<size_t>(size));
        const auto start = Clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        // Unlike our side there is no window here: all messages are handed to ENet in slices of
        // 64, and it holds them until they can go. Servicing between slices sends them and takes
        // in acknowledgements; the loop that follows keeps doing so until the receiver has counted
        // them all or the time is up.
        for (int sent = 0; sent < count;) {
            for (int k = 0; k < 64 && sent < count; ++k, ++sent) {
                FillMessage(message.data(), size, sent);
                enet_peer_send(
                    peer, 0,
                    enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            while (enet_host_service(hosts[0], &e, 0) > 0) {
            }
        }
        while (received < count && elapsed() < kGiveUpSeconds) enet_host_service(hosts[0], &e, 1);
        if (received == count && inOrder) seconds = elapsed();
    }
    // The receiver must be out of hosts[1] before that host is destroyed.
    stop = true;
    receiver.join();
    enet_peer_reset(peer);
    enet_host_destroy(hosts[0]);
    enet_host_destroy(hosts[1]);
    return seconds;
}
