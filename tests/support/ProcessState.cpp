#include "tests/support/ProcessState.h"

#include "bridge/GlobalFlags.h"
#include "bridge/ObjCalls.h"
#include "data/GameData.h"
#include "engine/PlatformBridge.h"
#include "ui/WordSpeaker.h"

void ResetProcessState() {
    DestroyGameData();
    // The speaker reads its switch from the data directory of the test that makes it.
    WordSpeaker::destroyInstance();

    isMusicEnabled = true;
    loginSuccess = false;
    userID[0] = '\0';
    tryTime = 0;
    isExitGame = false;
    enterBackground = false;
    enterForeground = false;
    bridge_state::Reset();
    eng::PlatformBridge::getInstance().withdrawAll();
}
