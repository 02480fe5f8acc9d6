// Faults around the service's database: a crash under load, a lock held from outside, a
// file it cannot write, a PostgreSQL server that never answers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "server/StoreLocation.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// Another program's connection holding the file's write lock; null when it could not.
sqlite3* HoldWriteLock(const std::string& path) {
    sqlite3* outsider = nullptr;
    if (sqlite3_open(path.c_str(), &outsider) == SQLITE_OK &&
        sqlite3_exec(outsider, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return outsider;
    }
    sqlite3_close(outsider);
    return nullptr;
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(DurabilityTest, AKillUnderWriteLoadKeepsEveryAcknowledgedWrite) {
    ServerProcess server;
    // Each writer stores as fast as the server answers, far past what a game does.
    server.UseLimits(R"({"writes_per_account_per_minute": 100000000})");
    ASSERT_TRUE(server.Start());
    const int kWriters = 8;
    std::vector<ServiceClient> players;
    for (int i = 0; i < kWriters; ++i) {
        players.emplace_back(server.port());
        ASSERT_EQ(players.back().Register("w" + std::to_string(i)), 0);
    }
    std::vector<int> acknowledged(kWriters, -1);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0;; ++i) {
                if (players[w].Post("value_set.php", {{"value", std::to_string(i)}}) != 0) return;
                acknowledged[w] = i;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(server.Running()) << "the server ended under concurrent writes by itself";
    server.KillHard();
    for (std::thread& writer : writers) writer.join();

    ASSERT_TRUE(server.Start());
    for (int w = 0; w < kWriters; ++w) {
        ASSERT_GE(acknowledged[w], 0) << "writer " << w << " got nothing done";
        ServiceClient again(server.port());
        ASSERT_EQ(again.Login("w" + std::to_string(w)), 0);
        Json::Value reply;
        ASSERT_EQ(again.Get("value_get.php", &reply), 0);
        // The write in flight at the kill may or may not have landed; none before it is lost.
        EXPECT_GE(std::stoi(reply["user_value"]["value"].asString()), acknowledged[w]) << w;
    }
}

TEST(DurabilityTest, ALockHeldFromOutsideFailsWritesFastWhileReadsGoOn) {
    ServerProcess server;
    if (IsPostgresLocation(server.databasePath())) GTEST_SKIP() << "a SQLite file lock";
    ASSERT_TRUE(server.Start());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);

    sqlite3* outsider = HoldWriteLock(server.databasePath());
    ASSERT_NE(outsider, nullptr);
    std::vector<std::thread> writers;
    std::atomic<int> refused{0};
    auto began = Clock::now();
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&] {
            ServiceClient writer(server.port());
            writer.cookie = alice.cookie;
            if (writer.Post("value_set.php", {{"value", "1"}}) != 0) ++refused;
        });
    }
    for (std::thread& writer : writers) writer.join();
    double writeMs = MillisecondsSince(began);
    EXPECT_EQ(refused, 4);
    EXPECT_LT(writeMs, 2000.0) << "writers fail fast, not one after another";
    began = Clock::now();
    EXPECT_EQ(alice.Get("value_get.php"), 0);
    httplib::Client ping("127.0.0.1", server.port());
    auto pong = ping.Get("/webgame/ping");
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->status, 200);
    EXPECT_LT(MillisecondsSince(began), 1000.0) << "reads are not held up";

    sqlite3_exec(outsider, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(outsider);
    EXPECT_EQ(alice.Post("value_set.php", {{"value", "2"}}), 0);
}

// One I/O thread serves every connection here: writers waiting for the lock must wait off
// it, or the read behind them would be answered only once one has given up.
TEST(DurabilityTest, WritersWaitingForALockHoldUpNoReadOnTheirThread) {
    ServerProcess server;
    if (IsPostgresLocation(server.databasePath())) GTEST_SKIP() << "a SQLite file lock";
    server.extraArguments = {"--threads", "1"};
    ASSERT_TRUE(server.Start());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);

    sqlite3* outsider = HoldWriteLock(server.databasePath());
    ASSERT_NE(outsider, nullptr);
    std::atomic<int> waiting{0};
    std::vector<std::thread> writers;
    Clock::time_point firstWriterDone = Clock::time_point::max();
    std::mutex doneMutex;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&] {
            ServiceClient writer(server.port());
            writer.cookie = alice.cookie;
            ++waiting;
            (void)writer.Post("value_set.php", {{"value", "1"}});
            std::lock_guard<std::mutex> lock(doneMutex);
            firstWriterDone = std::min(firstWriterDone, Clock::now());
        });
    }
    // Time for their requests to reach the server, which holds each for a while.
    while (waiting < 4) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(alice.Get("value_get.php"), 0);
    Clock::time_point readDone = Clock::now();
    for (std::thread& writer : writers) writer.join();
    EXPECT_LT(readDone, firstWriterDone) << "the read waited for a writer";

    sqlite3_exec(outsider, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(outsider);
    EXPECT_EQ(alice.Post("value_set.php", {{"value", "2"}}), 0);
}

// Runs tesvo-server on `database` as a user without rights to it (root may write anything),
// and returns its exit status and standard error, or -1 when it kept running.
int RunUnprivileged(const std::string& directory, const std::string& database,
                    std::string& errors) {
    std::string errorPath = directory + "/errors.log";
    // The build and the source tree may sit in a folder only root may enter (a private
    // temporary directory): the unprivileged server runs from copies in the test's folder.
    const std::string server = directory + "/tesvo-server";
    const std::string settings = directory + "/settings.json";
    std::error_code copyError;
    std::filesystem::copy_file(TESVO_SERVER_PATH, server,
                               std::filesystem::copy_options::overwrite_existing, copyError);
    std::filesystem::copy_file(TESVO_SOURCE_DIR "/Data/settings.json", settings,
                               std::filesystem::copy_options::overwrite_existing, copyError);
    chmod(server.c_str(), 0755);
    chmod(settings.c_str(), 0644);
    pid_t pid = fork();
    if (pid == 0) {
        int errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (errorFd >= 0) dup2(errorFd, STDERR_FILENO);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        execl(server.c_str(), server.c_str(), "--port", "0", "--db", database.c_str(), "--settings",
              settings.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream file(errorPath);
    std::stringstream text;
    text << file.rdbuf();
    errors = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DurabilityTest, ADatabaseThatCannotBeWrittenRefusesToStartAndSaysWhich) {
    ServerProcess made;  // only for a database file with the schema in it
    if (IsPostgresLocation(made.databasePath())) GTEST_SKIP() << "about SQLite files";
    ASSERT_TRUE(made.Start());
    made.Stop();
    std::string directory = made.directory();
    ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
    ASSERT_EQ(chmod(made.databasePath().c_str(), 0444), 0);
    for (const char* suffix : {"-wal", "-shm"}) unlink((made.databasePath() + suffix).c_str());
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"read-only file", made.databasePath()},
        {"missing directory", directory + "/missing/server.db"},
        {"a directory", directory},
    };
    for (const Case& c : cases) {
        std::string errors;
        int status = RunUnprivileged(directory, c.path, errors);
        if (status == 126) GTEST_SKIP() << "cannot drop root rights here";
        EXPECT_EQ(status, 1) << c.what << ": " << errors;
        EXPECT_NE(errors.find(c.path), std::string::npos) << c.what << ": " << errors;
    }
}

// A listener that completes the TCP handshake (the kernel does, from its backlog) and then
// never says a word, like a hung database server.
class SilentListener {
public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 64) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(DurabilityTest, AHungPostgresServerFailsTheStartInTimeAndThePasswordNeverShows) {
    SilentListener hung;
    ASSERT_GT(hung.port(), 0);
    std::string uri =
        "postgresql://tesvo:s3cret-pw@127.0.0.1:" + std::to_string(hung.port()) + "/tesvo";
    ServerProcess server;
    std::atomic<bool> shown{false};
    std::atomic<bool> done{false};
    auto began = Clock::now();
    std::thread watcher([&] {
        // While the server waits for the database, its command line is there to read. (Only
        // from the moment it has started: between exec and its first steps, no program can
        // hide its arguments, which is why the password belongs in a file or the environment.)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        while (!done) {
            // Processes come and go during the walk: a vanished entry ends it, never throws.
            std::error_code walk;
            for (std::filesystem::directory_iterator entry("/proc", walk), end;
                 !walk && entry != end; entry.increment(walk)) {
                // Read through the stream, not its buffer: reading the command line of a
                // process that has just exited fails (ESRCH), and the buffer throws on that.
                std::ifstream cmdline(entry->path() / "cmdline");
                std::string text, argument;
                while (std::getline(cmdline, argument, '\0')) text += argument + ' ';
                if (text.find("tesvo:") != std::string::npos &&
                    text.find(std::to_string(hung.port())) != std::string::npos &&
                    text.find("s3cret-pw") != std::string::npos) {
                    shown = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    int status = server.RunToExit({"--db", uri}, 30);
    done = true;
    watcher.join();
    EXPECT_EQ(status, 1);
    EXPECT_LT(MillisecondsSince(began), 15000.0);
    std::string errors = server.errorOutput();
    EXPECT_EQ(errors.find("s3cret-pw"), std::string::npos) << errors;
    EXPECT_NE(errors.find("cannot open postgresql://tesvo:***@"), std::string::npos) << errors;
    EXPECT_FALSE(shown) << "the password showed in the process list";
}

// A TCP relay to the database that the test can cut, as when the database host goes away.
class CuttableRelay {
public:
    explicit CuttableRelay(int targetPort) : targetPort_(targetPort) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~CuttableRelay() {
        Cut();
        if (acceptor_.joinable()) acceptor_.join();
        for (std::thread& pump : pumps_) pump.join();
        for (int fd : open_) close(fd);
    }
    int port() const { return port_; }
    // Stops passing bytes on, both ways, without closing anything; Thaw goes on.
    void Freeze() { frozen_ = true; }
    void Thaw() { frozen_ = false; }
    // Closes every relayed connection and stops listening: new connections are refused.
    void Cut() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cut_) return;
        cut_ = true;
        shutdown(listener_, SHUT_RDWR);
        for (int fd : open_) shutdown(fd, SHUT_RDWR);
    }

private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    void AcceptLoop() {
        for (;;) {
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            std::lock_guard<std::mutex> lock(mutex_);
            if (client < 0 || cut_) {
                if (client >= 0) close(client);
                close(listener_);
                return;
            }
            int upstream = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in target = Loopback(targetPort_);
            if (connect(upstream, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
                close(client);
                close(upstream);
                continue;
            }
            open_.push_back(client);
            open_.push_back(upstream);
            pumps_.emplace_back([this, client, upstream] { Pump(client, upstream); });
        }
    }
    void Pump(int a, int b) {
        pollfd both[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        char buffer[16384];
        for (;;) {
            if (frozen_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (cut_) break;
                continue;
            }
            int ready = poll(both, 2, 50);
            if (ready < 0) break;
            if (ready == 0) continue;
            bool done = false;
            for (int i = 0; i < 2 && !done; ++i) {
                if (!both[i].revents) continue;
                ssize_t n = recv(both[i].fd, buffer, sizeof buffer, 0);
                done = n <= 0 ||
                       send(both[1 - i].fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n;
            }
            if (done) break;
        }
        shutdown(a, SHUT_RDWR);
        shutdown(b, SHUT_RDWR);
    }

    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::atomic<bool> cut_{false};
    std::atomic<bool> frozen_{false};
    std::vector<int> open_;  // closed with the relay's end
    std::thread acceptor_;
    std::vector<std::thread> pumps_;
};

// The port of a postgresql://user@host:port/database location, or 0.
int PortOf(const std::string& location) {
    size_t colon = location.rfind(':', location.rfind('/'));
    return colon == std::string::npos ? 0 : std::atoi(location.c_str() + colon + 1);
}

// The same location reached through `port`.
std::string WithPort(const std::string& location, int port) {
    size_t slash = location.rfind('/');
    size_t colon = location.rfind(':', slash);
    return location.substr(0, colon + 1) + std::to_string(port) + location.substr(slash);
}

// A proxy's health check sees at once when the database is gone.
TEST(DurabilityTest, PingSaysWhenTheDatabaseStopsAnswering) {
    ServerProcess owner;  // makes the database, and drops it at the end
    const std::string& direct = owner.databasePath();
    if (!IsPostgresLocation(direct)) GTEST_SKIP() << "a SQLite file does not go away";
    ASSERT_GT(PortOf(direct), 0) << direct;
    CuttableRelay relay(PortOf(direct));
    ASSERT_GT(relay.port(), 0);
    ServerProcess server(WithPort(direct, relay.port()));
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(20);
    auto healthy = client.Get("/webgame/ping");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);

    relay.Cut();
    auto began = Clock::now();
    auto gone = client.Get("/webgame/ping");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 503);
    EXPECT_NE(gone->body.find("\"database\":false"), std::string::npos) << gone->body;
    EXPECT_LT(MillisecondsSince(began), 7000.0);
    server.Stop();
}

// A database that accepts and then never answers holds a request up for the database wait,
// not for ever, and the health check says so.
TEST(DurabilityTest, ADatabaseThatStopsAnsweringFailsRequestsInTime) {
    ServerProcess owner;
    const std::string& direct = owner.databasePath();
    if (!IsPostgresLocation(direct)) GTEST_SKIP() << "a SQLite file cannot hang";
    ASSERT_GT(PortOf(direct), 0) << direct;
    CuttableRelay relay(PortOf(direct));
    ASSERT_GT(relay.port(), 0);
    ServerProcess server(WithPort(direct, relay.port()));
    server.UseLimits(R"({"database_wait_ms": 1000})");
    ASSERT_TRUE(server.Start());
    ServiceClient alice(server.port());
    ASSERT_EQ(alice.Register("alice"), 0);

    relay.Freeze();
    auto began = Clock::now();
    EXPECT_NE(alice.Get("value_get.php"), 0);
    EXPECT_LT(MillisecondsSince(began), 6000.0) << "a statement with no answer";
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(20);
    began = Clock::now();
    auto hung = client.Get("/webgame/ping");
    ASSERT_TRUE(hung);
    EXPECT_EQ(hung->status, 503);
    EXPECT_LT(MillisecondsSince(began), 6000.0) << "a connection that never opens";

    relay.Thaw();
    EXPECT_EQ(alice.Get("value_get.php"), 0) << "the service recovers with the database";
    server.Stop();
}

}  // namespace
