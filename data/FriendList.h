#pragma once
// FriendList: the player's friends and waiting friend requests, in the order they were first
// inserted. A process-wide singleton (Create/share/Destroy), filled by the friend-list call
// and read by index by the scenes. The list owns its entries; an index or entry pointer is
// valid until the list is next cleared.

#include <deque>
#include <memory>
#include <string>

#include "data/FriendData.h"

class FriendList {
public:
    // Creates the empty list; true also when it already exists.
    static bool Create();
    // The list, or null before Create().
    static FriendList* share();
    // Deletes every entry and the list.
    static void Destroy();

    // Adds the entry for `login`, or updates name, state, cheer date and avatar of the entry
    // already there (its position stays). `dateText` reads as "year-month-day hour", e.g.
    // "114-9-27 00:00:00"; the numbers are kept as they stand, unreadable ones become 0.
    void Insert(const std::string& login, const std::string& name, int state,
                const std::string& dateText, int avatar);
    // The first entry whose login equals `login` exactly (case-sensitive), or null.
    FriendData* GetFriend(const std::string& login);
    // The entry at `index`, or null when out of range.
    FriendData* GetFriendAt(int index);
    int GetCount() const { return static_cast<int>(friends_.size()); }
    // Index of the first entry whose state is 1 (a waiting request), or -1.
    int hasWaitting() const;
    // Empties the list and deletes its entries.
    void Clear();

private:
    FriendList() = default;

    std::deque<std::unique_ptr<FriendData>> friends_;
};
