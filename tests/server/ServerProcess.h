#pragma once
// ServerProcess: a real tesvo-server run by a test on a free loopback port, with its own
// database in a fresh temporary directory. The process is stopped when the object goes.

#include <sys/types.h>

#include <string>
#include <vector>

class ServerProcess {
public:
    // A new database in a new temporary directory (see TestDatabase.h for PostgreSQL).
    ServerProcess();
    // Serves `database`, which another ServerProcess made and keeps; several processes can
    // share one.
    explicit ServerProcess(const std::string& database);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server on the database and waits for its "listening on" line; false when
    // it did not come up. Records how long that took.
    bool Start();
    // Runs the server with `arguments` after the usual ones and waits for it to end; its exit
    // status, or -1 when it did not end within `seconds`. For servers that must refuse to
    // start.
    int RunToExit(const std::vector<std::string>& arguments, int seconds);
    // Uses a settings file made from the test settings with `limits` as "server.limits"
    // and `trustedProxies` as "server.trusted_proxies".
    void UseLimits(const std::string& limitsJson, const std::string& trustedProxiesJson = "[]");

    // Passed after the usual arguments by Start.
    std::vector<std::string> extraArguments;
    // "NAME=VALUE" entries added to the server's environment (LD_PRELOAD, say).
    std::vector<std::string> extraEnvironment;
    // When not 0, the server's descriptor limit, soft and hard (as prlimit sets it).
    unsigned long descriptorLimit = 0;
    // SIGTERM and wait; the exit status, 128 + the signal when a signal ended it, or -1 when
    // no server ran. KillHard sends SIGKILL instead, as a crash would.
    int Stop();
    void KillHard();

    int port() const { return port_; }
    // True while the started server has not ended (crashed, say).
    bool Running() const;
    pid_t pid() const { return pid_; }
    // What the server wrote to standard error so far.
    std::string errorOutput() const;
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& databasePath() const { return databasePath_; }
    const std::string& directory() const { return directory_; }
    double startMilliseconds() const { return startMilliseconds_; }

private:
    int Wait();
    pid_t Launch(const std::vector<std::string>& arguments, int stdoutFd);

    std::string directory_;
    std::string databasePath_;
    pid_t pid_ = -1;
    int port_ = 0;
    double startMilliseconds_ = 0;
    bool ownsDatabase_ = true;
    std::string settingsPath_;
};

// The signing key and account password of the settings file the servers are started with.
const std::string& TestSignKey();
const std::string& TestAccountPassword();
