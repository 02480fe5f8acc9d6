#include "server/PgConnectionPool.h"

PgConnectionPool::PgConnectionPool(std::string conninfo, size_t capacity)
    : conninfo_(std::move(conninfo)), capacity_(capacity > 0 ? capacity : 1) {}

PgConnectionPool::Lease::~Lease() {
    if (!conn_) return;
    conn_->EndOpenTransaction();
    pool_.GiveBack(std::move(conn_));
}

PgConnectionPool::Lease PgConnectionPool::Borrow() {
    std::unique_lock<std::mutex> lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || opened_ < capacity_; });
    if (!idle_.empty()) {
        std::unique_ptr<PgConnection> conn = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(conn));
    }
    // Connecting takes a round trip or more; others may borrow idle connections meanwhile.
    ++opened_;
    lock.unlock();
    std::string error;
    std::unique_ptr<PgConnection> conn = PgConnection::Open(conninfo_, error);
    lock.lock();
    if (!conn) {
        --opened_;
        lastError_ = error;
        returned_.notify_one();
    }
    return Lease(*this, std::move(conn));
}

std::string PgConnectionPool::lastError() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}

void PgConnectionPool::GiveBack(std::unique_ptr<PgConnection> conn) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(conn));
    returned_.notify_one();
}
