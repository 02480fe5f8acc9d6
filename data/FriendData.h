#pragma once
// FriendData: one entry of the friend list, as the web service reports it: a confirmed friend
// (state 10) or a friend request waiting for this player's answer (state 1).

#include <cstdint>
#include <string>

struct CheerDate {
    // Broken-down-time numbering, as the server sends it: years since 1900, month 0..11.
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

struct FriendData {
    static constexpr int32_t kStateWaiting = 1;
    static constexpr int32_t kStateFriend = 10;

    std::string name;    // name to show; for a waiting request, the requester's login
    std::string login;   // the key of the list
    int32_t avatar = 0;  // 0 girl, non-zero boy
    int32_t state = 0;
    CheerDate cheerDate;  // date of the friend's last cheer-up
};
