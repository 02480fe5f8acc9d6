#pragma once
// PgConnectionPool: up to `capacity` connections to one database, opened as the service's
// worker threads first need them and shared out one borrower at a time. A borrower waits
// when every connection is lent, for a bounded time (a hung database must not pile up
// every request for ever). The pool owns its connections; a Lease must not outlive it.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/PgConnection.h"

class PgConnectionPool {
public:
    // `password`, when not empty, is given to every connection apart from `conninfo`;
    // `waitMs` bounds each statement and each wait for a connection (see PgConnection).
    PgConnectionPool(std::string conninfo, size_t capacity, std::string password = std::string(),
                     int waitMs = 10000);

    // A borrowed connection, given back when the lease goes. Empty (get() is null) when a
    // new connection could not be opened or none was given back in time.
    class Lease {
    public:
        Lease(PgConnectionPool& pool, std::unique_ptr<PgConnection> conn)
            : pool_(pool), conn_(std::move(conn)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PgConnection* get() const { return conn_.get(); }
        PgConnection* operator->() const { return conn_.get(); }
        explicit operator bool() const { return conn_ != nullptr; }

    private:
        PgConnectionPool& pool_;
        std::unique_ptr<PgConnection> conn_;
    };

    Lease Borrow();
    // The message of the last failed connection attempt.
    std::string lastError();

private:
    void GiveBack(std::unique_ptr<PgConnection> conn);

    const std::string conninfo_;
    const std::string password_;
    const int waitMs_;
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    size_t opened_ = 0;
    std::string lastError_;
};
