#pragma once
// ServerProcess: a real tesvo-server run by a test on a free loopback port, with its own
// database in a fresh temporary directory. The process is stopped when the object goes.

#include <sys/types.h>

#include <string>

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
    // SIGTERM and wait; KillHard sends SIGKILL instead, as a crash would.
    void Stop();
    void KillHard();

    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& databasePath() const { return databasePath_; }
    const std::string& directory() const { return directory_; }
    double startMilliseconds() const { return startMilliseconds_; }

private:
    void Wait();

    std::string directory_;
    std::string databasePath_;
    pid_t pid_ = -1;
    int port_ = 0;
    double startMilliseconds_ = 0;
    bool ownsDatabase_ = true;
};

// The signing key and account password of the settings file the servers are started with.
const std::string& TestSignKey();
const std::string& TestAccountPassword();
