/*
 * Takes the host's calls and leaves their outcome in state that the game reads later. The music,
 * exit and login flags are globals, while payment results and product texts go through
 * bridge_state into the state that ObjCalls keeps. A payment result therefore ends the running
 * state that a request in ObjCalls began.
 */
#include "bridge/HostNotifications.h"

#include "bridge/GlobalFlags.h"
#include "bridge/ObjCalls.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "util/xnString.h"

extern "C" {

void TESVO_NATIVE(onSetMusicEnbled)(eng::PlatformEnv*, eng::PlatformClass, int flag) {
    isMusicEnabled = flag != 0;
}

void TESVO_NATIVE(onExitOkJNI)(eng::PlatformEnv*, eng::PlatformClass) {
    eng::Director::getInstance()->end();
    isExitGame = true;
}

void TESVO_NATIVE(onExitCancelJNI)(eng::PlatformEnv*, eng::PlatformClass) {}

void TESVO_NATIVE(wifiInit)(eng::PlatformEnv*, eng::PlatformClass, const char* mac) {
    if (mac && *mac) eng::LogDebug("WIFI MAC: %s", mac);
}

void TESVO_NATIVE(SetUserID)(eng::PlatformEnv*, eng::PlatformClass, const char* id) {
    // A null id is stored as empty text and loginSuccess is still set, so the flag alone does not
    // tell that an id is present.
    xnStrcpy(userID, sizeof userID, id ? id : "");
    // Release: the main thread that sees the flag also sees the whole id.
    loginSuccess.store(true, std::memory_order_release);
}

void TESVO_NATIVE(onPaymentSuccessJNI)(eng::PlatformEnv*, eng::PlatformClass) {
    bridge_state::SetPaymentState(ObjCalls::kPaymentSucceeded);
}

void TESVO_NATIVE(onPaymentFailJNI)(eng::PlatformEnv*, eng::PlatformClass) {
    bridge_state::SetPaymentState(ObjCalls::kPaymentFailed);
}

void TESVO_NATIVE(SetProduct)(eng::PlatformEnv*, eng::PlatformClass, int index,
                              const char* productId, const char* price, const char* name) {
    // ObjCalls keeps a single slot, so another index has nowhere to go, and a repeated call for
    // index 0 replaces the earlier texts.
    if (index != 0) return;
    bridge_state::SetProductSlot(productId, price, name);
}
}
