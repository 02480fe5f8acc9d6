#pragma once
// Named engine-wide notifications: observers register a function under a name and are called,
// in the order they registered, when the name is posted. Main thread only. Observers are kept
// until removed (by the id addObserver returned).

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Posted when the graphics context came back (the renderer restarted): textures are being
// remade, nodes that keep pixels of their own redraw them.
constexpr const char* kNotificationComeToForeground = "event_come_to_foreground";

class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    int addObserver(const std::string& name, std::function<void()> observer);
    void removeObserver(int id);
    // Calls the observers of the name; an observer may add or remove observers meanwhile
    // (the changes apply from the next post). Returns how many were called.
    unsigned postNotification(const std::string& name);

private:
    NotificationCenter() = default;
    struct Entry {
        int id;
        std::string name;
        std::function<void()> observer;
    };
    std::vector<Entry> entries_;
    int nextId_ = 0;
};

}  // namespace eng
