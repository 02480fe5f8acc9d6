/*
 * Keeps one entry per login for the friend list. Insert goes through GetFriend first, so a
 * repeated login updates its entry instead of adding a second. Lookups walk the list from the
 * front, which makes insertion order decide what hasWaitting finds first.
 */
#include "data/FriendList.h"

#include <cstdio>

namespace {
FriendList* instance = nullptr;
}

bool FriendList::Create() {
    if (!instance) instance = new FriendList();
    return true;
}

FriendList* FriendList::share() {
    return instance;
}

void FriendList::Destroy() {
    delete instance;
    instance = nullptr;
}

void FriendList::Insert(const std::string& login, const std::string& name, int state,
                        const std::string& dateText, int avatar) {
    // Reading stops at the first mismatch: "114-9-27 00:00:00" gives 114, 9 and 27, while
    // "114-x-27" gives 114 and leaves month and day at 0.
    int year = 0, month = 0, day = 0, hour = 0;
    // Fields the pattern cannot read keep their 0; the hour is read only to match the server's
    // "2000-01-01 00:00:00" shape.
    std::sscanf(dateText.c_str(), "%d-%d-%d %d", &year, &month, &day, &hour);

    FriendData* entry = GetFriend(login);
    if (!entry) {
        // Each entry has its own allocation, so pointers handed out earlier survive the growth of
        // the deque.
        friends_.push_back(std::make_unique<FriendData>());
        entry = friends_.back().get();
        entry->login = login;
    }
    entry->name = name;
    entry->state = state;
    entry->avatar = avatar;
    entry->cheerDate.year = year;
    entry->cheerDate.month = month;
    entry->cheerDate.day = day;
}

FriendData* FriendList::GetFriend(const std::string& login) {
    for (const auto& entry : friends_) {
        if (entry->login == login) return entry.get();
    }
    return nullptr;
}

FriendData* FriendList::GetFriendAt(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return friends_[static_cast<size_t>(index)].get();
}

int FriendList::hasWaitting() const {
    for (size_t i = 0; i < friends_.size(); ++i) {
        if (friends_[i]->state == FriendData::kStateWaiting) return static_cast<int>(i);
    }
    // GetFriendAt answers this -1 with null, so the result can be passed straight on.
    return -1;
}

void FriendList::Clear() {
    friends_.clear();
}
