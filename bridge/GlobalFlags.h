#pragma once
// The process-wide flags through which the host's notifications reach the scenes and the
// launch records what kind of screen it found. Plain globals for the program's lifetime, not
// locked: the scenes use them on the main thread, and each host notification only stores one
// value (or copies one text). loginSuccess is atomic because SetUserID, possibly on a host
// thread, publishes userID through it: the text is stored first, then the flag (release), and
// the login scene reads the flag (acquire) before it reads the text.

#include <atomic>
#include <cstdint>

extern bool isMusicEnabled;             // starts 1: the login scene sets the volumes from it
extern std::atomic<bool> loginSuccess;  // starts 0: the host reported the user id
extern char userID[256];                // starts empty: the host's user id, NUL-terminated
extern int32_t tryTime;                 // starts 0: the login scene's count of vain checks
extern bool isExitGame;                 // starts 0: the host confirmed the exit
extern bool enterBackground;            // starts 0: set once the app went to the background
extern bool enterForeground;            // starts 0: set once the app came back
extern bool isLow;                      // starts 0: a low-resolution screen
extern bool isPad;                      // starts 0: a tablet target
