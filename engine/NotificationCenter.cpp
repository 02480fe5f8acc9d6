/*
 * Registrations sit in one vector in order of arrival, and each post walks a copy of it.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

int NotificationCenter::addObserver(const std::string& name, std::function<void()> observer) {
    entries_.push_back(Entry{++nextId_, name, std::move(observer)});
    return nextId_;
}

void NotificationCenter::removeObserver(int id) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
}

unsigned NotificationCenter::postNotification(const std::string& name) {
    // An observer that adds or removes entries would invalidate a loop over entries_ itself. One
    // removed during the post is still called from this copy.
    std::vector<Entry> snapshot = entries_;
    unsigned called = 0;
    for (const Entry& e : snapshot) {
        if (e.name != name) continue;
        e.observer();
        ++called;
    }
    return called;
}

}  // namespace eng
