#pragma once
// Notifications from the host: native entry points that the host activity calls. Each only
// stores one value (or copies one text) for the game to pick up in a later frame, and may
// be called from a thread of the host.
//
// The names follow the platform's rule for native methods of the host class
// "com/quorlane/tesvorika/tesvorika": "Java_" + the class path with '/' turned into '_' +
// '_' + the method name. The environment and class arguments come first.

#include "engine/PlatformBridge.h"

#define TESVO_NATIVE(name) Java_com_quorlane_tesvorika_tesvorika_##name

extern "C" {

// isMusicEnabled becomes true when the flag is non-zero.
void TESVO_NATIVE(onSetMusicEnbled)(eng::PlatformEnv* env, eng::PlatformClass cls, int flag);
// The player confirmed the exit: ends the director, then sets isExitGame.
void TESVO_NATIVE(onExitOkJNI)(eng::PlatformEnv* env, eng::PlatformClass cls);
void TESVO_NATIVE(onExitCancelJNI)(eng::PlatformEnv* env, eng::PlatformClass cls);
// Logs the device's network address when one is given.
void TESVO_NATIVE(wifiInit)(eng::PlatformEnv* env, eng::PlatformClass cls, const char* mac);
// Copies the id into userID (cut to 255 bytes), then publishes loginSuccess.
void TESVO_NATIVE(SetUserID)(eng::PlatformEnv* env, eng::PlatformClass cls, const char* id);
void TESVO_NATIVE(onPaymentSuccessJNI)(eng::PlatformEnv* env, eng::PlatformClass cls);
void TESVO_NATIVE(onPaymentFailJNI)(eng::PlatformEnv* env, eng::PlatformClass cls);
// Fills the product slot for index 0; other indices are ignored.
void TESVO_NATIVE(SetProduct)(eng::PlatformEnv* env, eng::PlatformClass cls, int index,
                              const char* productId, const char* price, const char* name);
}
