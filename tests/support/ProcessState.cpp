#include "tests/support/ProcessState.h"

#include "bridge/GlobalFlags.h"
#include "bridge/ObjCalls.h"
#include "data/BookShelf.h"
#include "data/FriendList.h"
#include "data/GiftDataBase.h"
#include "data/MsgList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/WordStudy.h"
#include "engine/PlatformBridge.h"
#include "ui/WordSpeaker.h"

void DestroyGameData() {
    PlayerInfo::Destroy();
    PlayerDBase::Destroy();
    QusDBase::Destroy();
    WordStudy::Destroy();
    BookShelf::Destroy();
    GiftDataBase::Destroy();
    FriendList::Destroy();
    MsgList::Destroy();
}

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
