/*
 * Defines the flags with their starting values and checks at compile time that bool and its atomic
 * form take one byte.
 */
#include "bridge/GlobalFlags.h"

static_assert(sizeof(bool) == 1, "the flags are one byte each");
static_assert(sizeof(std::atomic<bool>) == 1, "loginSuccess stays one byte");

bool isMusicEnabled = true;
std::atomic<bool> loginSuccess{false};
char userID[256] = "";
int32_t tryTime = 0;
bool isExitGame = false;
bool enterBackground = false;
bool enterForeground = false;
bool isLow = false;
bool isPad = false;
