// tesvo-server: the game's web service on one loopback port. See ServerOptions.h for the
// command line; with --port 0 it picks a free port. Either way it prints
// "listening on HOST:PORT" once it accepts connections.

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "server/GameStore.h"
#include "server/ServerOptions.h"
#include "server/StoreLocation.h"
#include "server/WebGameService.h"

int main(int argc, char** argv) {
    ServerOptions options;
    std::string error;
    if (!ParseServerOptions(argc, argv, options, error) || !LoadServerSettings(options, error)) {
        std::fprintf(stderr, "tesvo-server: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<GameStore> store = OpenGameStore(options.database, error);
    if (!store) {
        std::fprintf(stderr, "tesvo-server: cannot open %s: %s\n",
                     LoggableLocation(options.database).c_str(), error.c_str());
        return 1;
    }

    // Signals are taken by one waiting thread, which stops the server outside any handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    WebGameService service(*store, options.signKey, options.accountPassword);
    service.Install(server);

    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port(options.host);
    } else if (!server.bind_to_port(options.host, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "tesvo-server: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    std::printf("listening on %s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);

    std::thread stopper([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    bool clean = server.listen_after_bind();
    // Wakes the stopper when the server ended by itself.
    if (stopper.joinable()) {
        // The stopper waits in sigwait for SIGTERM; this one only wakes it.
        // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return clean ? 0 : 1;
}
