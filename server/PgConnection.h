#pragma once
// PgConnection: one libpq connection that runs named, prepared statements with bound
// parameters. Each SQL text is prepared once per connection, on first use; a connection
// the server dropped is reset once and the statement retried. Every wait on the server is
// bounded: connecting, and each statement (a server that stops answering fails the statement
// and the connection, which is made anew on its next use). Not thread-safe: one user at a
// time (see PgConnectionPool).

#include <libpq-fe.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/PgResult.h"

// One statement parameter: text (numbers, logins, digests) or raw bytes for bytea columns.
struct PgParam {
    std::string value;
    bool binary = false;

    static PgParam Text(std::string text) { return PgParam{std::move(text), false}; }
    static PgParam Int(int64_t number) { return PgParam{std::to_string(number), false}; }
    static PgParam Bytes(std::string bytes) { return PgParam{std::move(bytes), true}; }
};

class PgConnection {
public:
    // Connects to `conninfo` (a postgresql:// URI), with `password` when it is not empty; a
    // statement may take `waitMs` (then the server ends it, or, 2 s later, this side gives
    // the connection up). Null and `error` on failure.
    static std::unique_ptr<PgConnection> Open(const std::string& conninfo,
                                              const std::string& password, int waitMs,
                                              std::string& error);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs `sql` (a string literal: its address names the prepared statement) with `params`.
    PgResult Run(const char* sql, const std::vector<PgParam>& params = {});
    // Runs a parameterless command outside the prepared-statement cache (BEGIN, COMMIT).
    PgResult Command(const char* sql);
    // Rolls back a transaction left open, so the next user starts clean.
    void EndOpenTransaction();

private:
    PgConnection(PGconn* conn, std::string conninfo, std::string password, int waitMs)
        : conn_(conn),
          conninfo_(std::move(conninfo)),
          password_(std::move(password)),
          waitMs_(waitMs) {}
    // Waits for the results of the query just sent and returns the last; null on a time-out,
    // which also marks the connection broken.
    PGresult* Await();
    bool Prepare(const char* sql, std::string& name);
    // Logs a failed statement with the database's message.
    void Report(const PgResult& result);
    PgResult Execute(const std::string& name, const std::vector<PgParam>& params);
    // True when the server has closed this connection since its last use.
    bool ClosedByServer();
    // True when the connection was broken and is now usable again.
    bool Recover();
    // Reconnects whatever the state; true when the new connection is usable.
    bool Reset();

    PGconn* conn_;
    std::string conninfo_;
    std::string password_;
    int waitMs_;
    bool broken_ = false;  // a statement timed out: the connection's state is unknown
    std::map<const char*, std::string> prepared_;  // SQL literal's address -> statement name
};
