/*
 * One process-wide list sits behind a mutex: posting appends to it, and running takes the whole
 * batch out and calls it in order.
 */
#include "engine/MainThreadQueue.h"

#include <utility>

namespace eng {

MainThreadQueue& MainThreadQueue::getInstance() {
    // Never destroyed: a worker may still post while the process exits.
    static MainThreadQueue* queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    MainThreadQueue& queue = getInstance();
    std::lock_guard<std::mutex> lock(queue.mutex_);
    queue.tasks_.push_back(std::move(task));
}

void MainThreadQueue::runPending() {
    MainThreadQueue& queue = getInstance();
    // The batch runs after the lock is released, so a task can call post() without deadlocking on
    // the mutex.
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queue.mutex_);
        tasks.swap(queue.tasks_);
    }
    for (auto& task : tasks) task();
}

void MainThreadQueue::clear() {
    MainThreadQueue& queue = getInstance();
    std::lock_guard<std::mutex> lock(queue.mutex_);
    queue.tasks_.clear();
}

}  // namespace eng
