// The beginner's guide: pointers on the right choice, a wrong one and the three item boxes.
#include "data/PlayerInfo.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Types.h"
#include "scenes/GameScene.h"
#include "scenes/SceneFactory.h"
#include "ui/AlertLayer.h"

namespace {

// The pointer's text by the guide step it is shown at.
const char* const kGuideTexts[] = {
    "选择正确的答案，\n会获得5积分",         "回答错误，\n将丢失一条生命",
    "使用生命道具，\n可以即时增加4条生命",   "使用时间道具，\n恢复30秒时间",
    "使用橡皮擦道具，\n可以清除2个错误答案",
};
// Must equal the number of texts above, because ShowGuidePointer uses it as the bound for its
// index.
constexpr int kGuideSteps = 5;

// A rectangle of `node`'s own space in window points.
eng::Rect WorldRect(const eng::Node* node, const eng::Rect& local) {
    const eng::Vec2 low = node->convertToWorldSpace(local.origin);
    const eng::Vec2 high = node->convertToWorldSpace(eng::Vec2(local.getMaxX(), local.getMaxY()));
    return eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

eng::Rect WorldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return WorldRect(node, eng::Rect(0, 0, size.width, size.height));
}

}  // namespace

std::vector<eng::Rect> GameScene::GuideSubjects() const {
    std::vector<eng::Rect> subjects;
    // Every choice stays readable, the right one and the wrong ones the hints talk about.
    for (int i = 0; i < kChoiceButtons; ++i) {
        eng::MenuItem* cloud = choiceButton(kTagFirstChoice + i);
        if (cloud && cloud->getChildByTag(kTagChoiceText)) subjects.push_back(WorldBox(cloud));
    }
    eng::Menu* menu = answerMenu();
    auto add = [&subjects](const eng::Node* node) {
        if (node) subjects.push_back(WorldBox(node));
    };
    // Every count stays readable whatever the hint talks about: the points a right answer
    // earns, the lives a wrong one costs, the countdown, the name and best score, the coins
    // and the items.
    if (eng::Node* panel = getChildByTag(kTagQuestionPanel))
        subjects.push_back(WorldRect(panel, ScoreSlot()));
    add(getChildByTag(kTagLivesMark));
    add(getChildByTag(kTagTimerPanel));
    add(getChildByTag(kTagNamePanel));
    for (int box : {kTagBestScore, kTagCoinBox, kTagLifeBox, kTagTimeBox, kTagEraserBox})
        add(menu ? menu->getChildByTag(box) : nullptr);
    return subjects;
}

// Starts steps 0 to 2 only. Steps 3 and 4 follow from GuideAfterItem once the life and then the
// time item has been tapped.
void GameScene::ShowGuideStepPointer() {
    switch (guideStep) {
        case 0:
            ShowGuidePointer(choiceButton(correctChoiceTag));
            break;
        case 1:
            ShowGuidePointer(choiceButton(wrongChoiceTags[0]));
            break;
        case 2:
            ShowGuidePointer(answerMenu()->getChildByTagAs<eng::MenuItem>(kTagLifeBox));
            break;
        default:
            break;
    }
}

void GameScene::ShowGuidePointer(eng::MenuItem* target) {
    if (!target || guideStep < 0 || guideStep >= kGuideSteps) return;
    AddAlert(AlertLayer::CreateFocusCursor(target, kGuideTexts[guideStep], kAlertGuidePointer, this,
                                           GuideSubjects()),
             3);
    ++guideStep;
}

// Each item leads to the next, life to time to eraser, and the eraser to the closing dialog. The
// order must match that of the texts, since the pointer picks its text by the step and not by the
// box.
void GameScene::GuideAfterItem(int itemTag) {
    eng::Menu* menu = answerMenu();
    if (!menu) return;
    switch (itemTag) {
        case kTagLifeBox:
            ShowGuidePointer(menu->getChildByTagAs<eng::MenuItem>(kTagTimeBox));
            break;
        case kTagTimeBox:
            ShowGuidePointer(menu->getChildByTagAs<eng::MenuItem>(kTagEraserBox));
            break;
        case kTagEraserBox:
            AddAlert(AlertLayer::create("新手指导完成，游戏正式开始。", kAlertGuideEnd, this,
                                        ALERT_OK, 0),
                     3);
            break;
        default:
            break;
    }
}

void GameScene::FinishGuide() {
    PlayerInfo* profile = PlayerInfo::share();
    // The flag is cleared before the new scene is made. The result of saving is ignored, so the
    // game starts even if the profile could not be written.
    profile->newbieGuide = false;
    (void)profile->Save(false);
    eng::Director::getInstance()->replaceScene(GameScene::scene());
}
