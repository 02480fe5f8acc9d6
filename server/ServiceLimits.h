#pragma once
// ServiceLimits: what one address, login or account may do, set far above what the game
// itself ever does (it signs in once per launch and registers once). Read from the settings'
// "server.limits" object; see ServerOptions.h for the keys.

struct ServiceLimits {
    // Wrong passwords for one login, from any address; past it a wrong one is answered "too
    // many", the right one still signs in.
    int signInFailuresPerLoginPerMinute = 10;
    // Failed sign-ins (wrong passwords and unknown logins) from one address.
    int signInFailuresPerAddressPerMinute = 30;
    int signInsPerAddressPerMinute = 120;  // many phones may share one address
    int registrationsPerAddressPerMinute = 30;
    int sessionsPerAccount = 10;  // a new session past this ends the least recently used
    // Stores one account makes a minute, from all its sessions together: its value, avatar,
    // score and book, friend requests, answers and cheers, chat messages. The game makes a
    // few a level.
    int writesPerAccountPerMinute = 120;
    // Card batches (200 cards each) one account stores a minute: a whole deck of 50,000 fits.
    int cardBatchesPerAccountPerMinute = 300;
    int chatMessagesPerAccountPerMinute = 60;
    int chatMessagesPerAccountPerDay = 1000;
    // What waits for one player: the newest messages up to this many, none older than the
    // lifetime; friend requests filed to the player, the newest up to this many.
    int waitingMessagesPerPlayer = 200;
    int messageLifetimeDays = 30;
    int waitingFriendRequestsPerPlayer = 100;
    // A requester the player refused may not ask again for this long.
    int refusedFriendRequestWaitHours = 72;
    bool chatToFriendsOnly = true;  // the game writes only to friends
    // Session cookies marked Secure whatever the request says (every client comes over TLS).
    bool secureCookies = false;
    int friendRequestsPerAccountPerMinute = 20;
    int pendingFriendRequestsPerPlayer = 50;  // filed by one player and not yet answered
    // Six levels of ten questions at the most an answer earns (5, plus 3 with a cheering
    // friend, doubled with double points).
    int highestScore = 6 * 10 * 16;
};
