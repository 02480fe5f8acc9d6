// The lobby's per-frame duties, its keys and the answers of its dialogs.
#include "bridge/GlobalFlags.h"
#include "bridge/ObjCalls.h"
#include "engine/Director.h"
#include "net/AccountCalls.h"
#include "scenes/GameMainScene.h"
#include "ui/AlertLayer.h"

namespace {

// Kept across lobby visits, so the first chat check after coming back may come early.
int gFrameCounter = 0;

}  // namespace

int GameMainScene::FrameCounter() {
    return gFrameCounter;
}

// Setting the counter to kMessageCheckFrames makes the very next update() look for messages.
void GameMainScene::SetFrameCounter(int frames) {
    gFrameCounter = frames;
}

void GameMainScene::update(float dt) {
    // The counter takes the values 0 to 2400. The frame that would make it 2401 resets it to 0 and
    // checks the messages, and since 0 is a multiple of 40, the stamina check runs in that frame
    // too.
    if (++gFrameCounter > kMessageCheckFrames) {
        gFrameCounter = 0;
        CheckFdMsg();
    }
    if (gFrameCounter % kStaminaCheckFrames == 0) CreditStaminaMinute();
    IAP_Update(dt);
    // The flag is polled each frame, and the logout call is made before the director is told to
    // end.
    if (isExitGame) {
        phpLogout();
        eng::Director::getInstance()->end();
    }
}

// Only passes the request on; the app ends in update() once isExitGame is set.
void GameMainScene::keyBackClicked() {
    ObjCalls::onExitGame();
}

// Tags without a case, such as kAlertNotice, need no action on OK.
void GameMainScene::onAlertOk(AlertLayer* alert) {
    switch (alert->getTag()) {
        case kTagAvatarChoice:
            ChooseAvatar(0);
            break;
        case kAlertBuyCoins:
            StartCoinPurchase();
            break;
        case kAlertMessageInput:
            SendMessage(alert);
            break;
        case kAlertFriendRequest:
            AnswerFriendRequest(true);
            break;
        case kAlertChatMessage:
            AnswerMessage(true);
            break;
    }
}

void GameMainScene::onAlertCancel(AlertLayer* alert) {
    switch (alert->getTag()) {
        case kTagAvatarChoice:
            ChooseAvatar(1);
            break;
        case kAlertMessageInput:
            // Cancelling sends nothing, so the controls are re-enabled here directly.
            SetObjEnabled(true);
            break;
        case kAlertFriendRequest:
            AnswerFriendRequest(false);
            break;
        case kAlertChatMessage:
            AnswerMessage(false);
            break;
    }
}

// Left empty because presses act through the buttons inside the cells, not through the cells.
void GameMainScene::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}
void GameMainScene::tableCellHighlight(eng::TableView*, eng::TableViewCell*) {}
void GameMainScene::tableCellUnhighlight(eng::TableView*, eng::TableViewCell*) {}
