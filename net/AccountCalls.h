#pragma once
// Account and profile calls of the web service. Each blocks until its reply arrives or the
// transfer times out. Sign-in and registration store the cookie the service sets; every
// other call sends it back.

#include <cstdint>

// Result of Register and phpLogin.
enum SignInResult {
    kSignInOk = 0,       // the reply parsed and its "code" was 0
    kSignInNoReply = 1,  // no reply, or one that is not JSON
    kSignInRefused = 2,  // the service answered with a "code" other than 0
};

// Creates the account `login` (display name: the login) with the game's account password.
int Register(const char* login);
// Signs in as `login` with the game's account password.
int phpLogin(const char* login);
// Signs out; true when the request completed. The cookie file is left as it is.
bool phpLogout();
// Signs in again as the login of the last successful sign-in or registration (none after a
// sign-out or a refused sign-in); true when that worked. For calls the service answers
// "not signed in" because the session ended while the game ran.
bool SignInAgain();
// Stores the head picture (0 girl, non-zero boy). The outcome is not reported.
void SetAvator(int32_t avatar);
// Stores the opaque statistics text of the account. The outcome is not reported.
void SetValue(const char* text);
// Fetches the stored text into `out` (1024 bytes: at most 1023 and a NUL; empty when
// nothing is stored). False, with `out` untouched, on a failed, unreadable or refused reply.
bool GetValue(char* out);
