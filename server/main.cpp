// tesvo-server: the game's web service. See ServerOptions.h (or --help) for the command line;
// with --port 0 it picks a free port. Either way it prints "listening on HOST:PORT" once it
// accepts connections.

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "server/CardScripts.h"
#include "server/ClientAddress.h"
#include "server/GameStore.h"
#include "server/HttpServer.h"
#include "server/ServerOptions.h"
#include "server/ServiceLog.h"
#include "server/ServiceMetrics.h"
#include "server/SqliteBackup.h"
#include "server/StoreLocation.h"
#include "server/WebGameService.h"

namespace {

// Requests that may write to a SQLite file, served at once.
const int kSqliteWriters = 32;

// Every connection is a descriptor: allow as many as the system lets this process have.
// Returns the limit now in force.
size_t RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<size_t>(limit.rlim_cur);
}

// Descriptors kept back from the connections: standard streams, the listening socket, each
// thread's event queue and database files (a SQLite reader has three open), the PostgreSQL
// pool, and some for the files a server opens now and then.
size_t DescriptorReserve(int threads, int databaseConnections) {
    return 64 + 4 * static_cast<size_t>(threads + kSqliteWriters) +
           static_cast<size_t>(databaseConnections);
}

// A password written into --db would show in the process list; it is blanked there (the
// options keep their copy). The environment or a file is the way to give one.
void BlankPasswordsInArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const auto& span : PasswordSpans(argv[i])) {
            std::memset(argv[i] + span.first, '*', span.second);
        }
    }
}

// The cores this process may run on (taskset or a container may allow fewer than the
// machine has): more I/O threads than that only take turns.
int UsableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
    return static_cast<int>(std::thread::hardware_concurrency());
}

bool ReadDatabasePassword(const ServerOptions& options, std::string& password, std::string& error) {
    if (!options.databasePasswordFile.empty()) {
        std::ifstream file(options.databasePasswordFile);
        if (!file || !std::getline(file, password)) {
            error = "cannot read the password file " + options.databasePasswordFile;
            return false;
        }
        if (!password.empty() && password.back() == '\r') password.pop_back();
        return true;
    }
    const char* fromEnvironment = std::getenv("TESVO_DB_PASSWORD");
    if (fromEnvironment) password = fromEnvironment;
    return true;
}

// A start-up failure or notice, as a line of the log.
void Say(LogLevel level, const std::string& message) {
    ServiceLog::Shared().Say(level, "start", message);
}

// --backup-to: a SQLite file only; PostgreSQL has its own tools (deploy/backups.md).
int WriteBackup(const ServerOptions& options) {
    if (IsPostgresLocation(options.database)) {
        Say(LogLevel::Error,
            "--backup-to copies a SQLite database; back PostgreSQL up with "
            "pg_dump and WAL archiving (deploy/backups.md)");
        return 2;
    }
    std::string error;
    if (!SqliteBackup::Write(options.database, options.backupTo, error)) {
        Say(LogLevel::Error, "backup of " + options.database + " failed: " + error);
        return 1;
    }
    Say(LogLevel::Info, "backup of " + options.database + " written to " + options.backupTo);
    return 0;
}

void AskLogReopen(int) {
    ServiceLog::RequestReopen();
}

}  // namespace

int main(int argc, char** argv) {
    // SIGTERM and SIGINT wait until the server listens for them (HttpServer::Run): one sent
    // as soon as "listening on" shows, or while the store opens, stops it gracefully instead
    // of killing it. Threads started meanwhile keep them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ServerOptions options;
    std::string error;
    bool parsed = ParseServerOptions(argc, argv, options, error);
    BlankPasswordsInArguments(argc, argv);
    if (parsed && options.help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }
    if (parsed && !options.backupTo.empty()) return WriteBackup(options);
    if (!parsed || !LoadServerSettings(options, error)) {
        Say(LogLevel::Error, error);
        return 2;
    }
    if (!ServiceLog::Shared().Open(options.log, error)) {
        Say(LogLevel::Error, error);
        return 2;
    }
    for (std::string& address : options.metricsFrom) {
        std::string canonical = CanonicalAddress(address);
        if (canonical.empty()) {
            Say(LogLevel::Error, "metrics_from " + address + " is not an IP address");
            return 2;
        }
        address = canonical;
    }
    for (const std::string& proxy : options.trustedProxies) {
        if (CanonicalAddress(proxy).empty()) {
            Say(LogLevel::Error, "trusted proxy " + proxy + " is not an IP address");
            return 2;
        }
    }
    if (!PasswordSpans(options.database).empty()) {
        Say(LogLevel::Warning,
            "a password in --db is visible to other users;"
            " use --db-password-file or TESVO_DB_PASSWORD");
    }
    StoreSettings storeSettings;
    storeSettings.connections = static_cast<size_t>(options.databaseConnections);
    storeSettings.waitMs = options.databaseWaitMs;
    if (!ReadDatabasePassword(options, storeSettings.password, error)) {
        Say(LogLevel::Error, error);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    // A closed terminal or a log rotation's HUP must not end the server (SIGTERM stops it
    // gracefully): it opens the log file again.
    struct sigaction reopen {};
    reopen.sa_handler = AskLogReopen;
    reopen.sa_flags = SA_RESTART;
    sigemptyset(&reopen.sa_mask);
    sigaction(SIGHUP, &reopen, nullptr);
    const bool postgres = IsPostgresLocation(options.database);
    int threads = options.threads;
    if (threads == 0) {
        threads = std::max(4, postgres ? options.databaseConnections : UsableCores());
    }
    // The connection cap fits below the descriptor limit: past the cap a connection is
    // accepted and refused at once, never left waiting in the kernel's queue.
    const size_t descriptors = RaiseDescriptorLimit();
    const size_t reserve = DescriptorReserve(threads, options.databaseConnections);
    if (descriptors <= reserve + 16) {
        Say(LogLevel::Error, "the descriptor limit " + std::to_string(descriptors) +
                                 " leaves no room for connections (" + std::to_string(reserve) +
                                 " are kept for threads and the database)");
        return 1;
    }
    options.httpLimits.connections =
        std::min(options.httpLimits.connections, descriptors - reserve);
    Say(LogLevel::Info, "descriptor limit " + std::to_string(descriptors) +
                            ", connections at most " +
                            std::to_string(options.httpLimits.connections));

    std::unique_ptr<GameStore> store = OpenGameStore(options.database, error, storeSettings);
    if (!store) {
        Say(LogLevel::Error, "cannot open " + LoggableLocation(options.database) + ": " + error);
        return 1;
    }

    // The name is only known once the port is; the service reads it on each ping.
    std::string instance = options.instance;
    std::unique_ptr<WebGameService> service;
    options.httpLimits.batchPaths = CardBatchScripts();
    HttpServer server(
        options.httpLimits, options.trustedProxies,
        [&service](const HttpRequest& req, HttpReply& res) { service->Dispatch(req, res); },
        [&service](const std::string& address, const char* limit) {
            service->refusals().Note(address, limit);
        });
    if (!server.Listen(options.host, options.port, error)) {
        Say(LogLevel::Error, error);
        return 1;
    }
    if (instance.empty()) instance = options.host + ":" + std::to_string(server.port());
    service = std::make_unique<WebGameService>(*store, options.signKey, options.accountPassword,
                                               options.serviceLimits, instance);
    service->AllowMetricsFrom(options.metricsFrom);
    ServiceMetrics::Shared().SetConnectionsOpen([&server] { return server.openConnections(); });

    // The one line that is not the log's: scripts and tests wait for it on standard output.
    std::printf("listening on %s:%d\n", options.host.c_str(), server.port());
    std::fflush(stdout);
    Say(LogLevel::Info,
        "listening on " + options.host + ":" + std::to_string(server.port()) + " as " + instance);
    // On SQLite the I/O threads follow the cores, and requests that may write wait aside for
    // the file's lock or the disk's sync, so that no read on their thread waits with them; the
    // writers share one group commit, so the more of them wait at once, the more writes one
    // sync acknowledges. On PostgreSQL every request, read or write, waits on the database
    // for about as long: each I/O thread answers its requests itself, as many threads as the
    // pool has connections, so that none waits for a connection and the database is kept busy
    // even on one core.
    if (!postgres) {
        server.DispatchAside([&service](const HttpRequest& req) { return service->MayWait(req); },
                             kSqliteWriters);
    }
    server.Run(threads);
    return 0;
}
