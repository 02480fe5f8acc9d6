/*
 * Lends database connections: Borrow takes an idle one, opens another while the capacity allows,
 * or waits, and the Lease's destructor hands it back and wakes a waiter. The mutex guards idle_,
 * opened_ and lastError_. Lent, idle and still-opening connections all count in opened_, so it
 * does not drop when one is returned.
 */
#include "server/PgConnectionPool.h"

#include <chrono>

#include "server/ServiceMetrics.h"

PgConnectionPool::PgConnectionPool(std::string conninfo, size_t capacity, std::string password,
                                   int waitMs)
    : conninfo_(std::move(conninfo)),
      password_(std::move(password)),
      waitMs_(waitMs),
      capacity_(capacity > 0 ? capacity : 1) {}

PgConnectionPool::Lease::~Lease() {
    if (!conn_) return;
    // Must come before GiveBack: PostgresStore::StoreCards returns early with its transaction open
    // and relies on this rollback.
    conn_->EndOpenTransaction();
    pool_.GiveBack(std::move(conn_));
}

PgConnectionPool::Lease PgConnectionPool::Borrow() {
    ServiceMetrics& metrics = ServiceMetrics::Shared();
    std::unique_lock<std::mutex> lock(mutex_);
    auto available = [this] { return !idle_.empty() || opened_ < capacity_; };
    const bool waits = !available();
    if (waits) metrics.AdjustPool(0, 1);
    // About as long as a statement may take, so a borrower gives up when the database hangs.
    const bool came =
        returned_.wait_for(lock, std::chrono::milliseconds(waitMs_ + 2000), available);
    if (waits) metrics.AdjustPool(0, -1);
    if (!came) {
        lastError_ = "no database connection came free in time";
        return Lease(*this, nullptr);
    }
    if (!idle_.empty()) {
        std::unique_ptr<PgConnection> conn = std::move(idle_.back());
        idle_.pop_back();
        metrics.AdjustPool(1, 0);
        return Lease(*this, std::move(conn));
    }
    // Connecting takes a round trip or more; others may borrow idle connections meanwhile.
    ++opened_;
    // The slot is already counted, so with 3 of 4 open a second thread arriving now waits instead
    // of opening a fifth.
    lock.unlock();
    std::string error;
    std::unique_ptr<PgConnection> conn = PgConnection::Open(conninfo_, password_, waitMs_, error);
    lock.lock();
    if (!conn) {
        --opened_;
        lastError_ = error;
        // No connection will come back for this slot, so a waiter must be told that it is free.
        returned_.notify_one();
    } else {
        metrics.AdjustPool(1, 0);
    }
    return Lease(*this, std::move(conn));
}

std::string PgConnectionPool::lastError() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}

void PgConnectionPool::GiveBack(std::unique_ptr<PgConnection> conn) {
    ServiceMetrics::Shared().AdjustPool(-1, 0);
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(conn));
    returned_.notify_one();
}
