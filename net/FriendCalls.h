#pragma once
// Friend calls of the web service; they fill FriendList. Other players are named by login.

// Refreshes FriendList: the friends from "friends.php" replace the list, then the players
// who asked to become friends ("friends_confirm.php") are added as waiting entries. 0 when
// either reply was a refusal (a refused first reply skips the second request), else 1.
int GetFriendsList();
// Files a friend request; true when the service accepted it.
bool AddFriend(const char* frdlogin);
// Answers the request of `frdlogin`: `action` "1" accepts, "0" refuses. Not reported.
void ApproveFriend(const char* frdlogin, const char* action);
// Asks a friend to cheer on the day in `time` ("%d-%d-%d 00:00:00", broken-down-time
// numbers); true when the service accepted it.
bool FriendCheerUp(const char* frdlogin, const char* time);
