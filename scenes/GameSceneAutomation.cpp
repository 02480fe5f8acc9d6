/*
 * Reports what the quiz layer is showing, which buttons it offers and what its counters read, all
 * as plain strings. The layer is only read, through a const pointer, and nothing is cached, so an
 * answer holds just for the moment of the call. Buttons are found by the callback they run; the
 * tag tables then tell apart those that share one callback. An open dialog hides every other
 * control from the caller.
 */
#include "scenes/GameSceneAutomation.h"

#include "data/QusData.h"
#include "scenes/GameScene.h"
#include "scenes/SceneAutomation.h"

namespace {

// The names are suffixes: screen() passes the prefix "quiz", so "leave" is reported as
// "quiz-leave".
const automation::TagNames kDialogs = {
    {GameScene::kAlertLeave, "leave"},
    {GameScene::kAlertCountdown, "countdown"},
    {GameScene::kAlertRight, "right"},
    {GameScene::kAlertWrong, "wrong"},
    {GameScene::kAlertCorrectAnswer, "correct-answer"},
    {GameScene::kAlertLevelBanner, "level-banner"},
    {GameScene::kAlertInfo, "notice"},
    {GameScene::kAlertGuidePointer, "guide-pointer"},
    {GameScene::kAlertGuideEnd, "guide-end"},
};

// Front to back: the statistics open over the results, the results over the end screen.
const automation::TagNames kPanels = {
    {GameScene::kTagInfoMenu, "statistics"}, {GameScene::kTagResultMenu, "results"},
    {GameScene::kTagEndMenu, "end"},         {GameScene::kTagShopMenu, "shop"},
    {GameScene::kTagGiftMenu, "gift"},
};

// These four boxes run the same callback as the shop button, so only the tag separates them in
// controls().
const automation::TagNames kItemBoxes = {
    {GameScene::kTagCoinBox, "coins"},
    {GameScene::kTagLifeBox, "life"},
    {GameScene::kTagEraserBox, "eraser"},
    {GameScene::kTagTimeBox, "time"},
};

const automation::TagNames kProducts = {
    {GameScene::kTagBuyLifeItems, "buy-life"},      {GameScene::kTagBuyTimeItems, "buy-time"},
    {GameScene::kTagBuyEraserItems, "buy-eraser"},  {GameScene::kTagBuyMystery, "buy-mystery"},
    {GameScene::kTagBuyDoublePoints, "buy-double"}, {GameScene::kTagBuyBundle, "buy-bundle"},
};

}  // namespace

std::string GameSceneAutomation::screen() const {
    std::string screen = automation::DialogOrPanel(quiz_, "quiz", kDialogs, kPanels);
    // A book game renames just two screens: an empty result becomes "quiz-book" and "quiz-end"
    // becomes "quiz-book-end". Dialogs and the other panels keep their ordinary names.
    if (quiz_->isBookGame()) {
        if (screen.empty()) return "quiz-book";
        if (screen == "quiz-end") return "quiz-book-end";
    }
    if (!screen.empty()) return screen;
    return quiz_->getLevelIndex() < 0 ? "quiz-guide" : "quiz-play";
}

std::vector<eng::AutomationControl> GameSceneAutomation::controls() const {
    if (const AlertLayer* alert = automation::TopAlert(quiz_))
        return automation::AlertControls(alert);
    automation::Controls controls;
    int wrong = 0;
    // Wrong choices are numbered in the order found, skipping the right one: if the second of four
    // is right, the names run choice-wrong-1, choice-correct, choice-wrong-2, choice-wrong-3.
    for (const eng::MenuItem* choice :
         automation::ItemsWith(quiz_, MENU_HANDLER(GameScene::menuCallbackAnswer))) {
        if (choice->getTag() == quiz_->getCorrectChoiceTag())
            controls.push_back({"choice-correct", choice});
        else
            controls.push_back({"choice-wrong-" + std::to_string(++wrong), choice});
    }
    for (const eng::MenuItem* item :
         automation::ItemsWith(quiz_, MENU_HANDLER(GameScene::menuCallbackShop)))
        controls.push_back({automation::NameOfTag(kItemBoxes, item->getTag(), "shop"), item});
    automation::AddAll(controls, "back", quiz_, MENU_HANDLER(GameScene::menuCallbackBackBtn));
    automation::AddAll(controls, "word", quiz_, MENU_HANDLER(GameScene::menuCallbackSpeakWord));
    // Despite its name, menuCallbackRank belongs to the gift button.
    automation::AddAll(controls, "gift", quiz_, MENU_HANDLER(GameScene::menuCallbackRank));
    for (const eng::MenuItem* item :
         automation::ItemsWith(quiz_, MENU_HANDLER(GameScene::menuCallbackBuyItem)))
        controls.push_back({automation::NameOfTag(kProducts, item->getTag(), "buy"), item});
    automation::AddAll(controls, "claim", quiz_, MENU_HANDLER(GameScene::menuCallbackGetGift));
    automation::AddAll(controls, "close", quiz_, MENU_HANDLER(GameScene::menuCallbackBacktoGame));
    // This is the end screen's button; it leads to the results, not to the lobby.
    automation::AddAll(controls, "next", quiz_, MENU_HANDLER(GameScene::menuCallbackBacktoMain));
    automation::AddAll(controls, "lobby", quiz_, MENU_HANDLER(GameScene::menuCallbackEndgame));
    automation::AddAll(controls, "replay", quiz_, MENU_HANDLER(GameScene::menuCallbackReplay));
    automation::AddAll(controls, "statistics", quiz_, MENU_HANDLER(GameScene::menuCallbackInfo));
    automation::AddAll(controls, "close", quiz_, MENU_HANDLER(GameScene::menuCallbackCloseInfo));
    return controls;
}

std::string GameSceneAutomation::reading(const std::string& name) const {
    if (name == "score") return std::to_string(quiz_->getScore());
    if (name == "right") return std::to_string(quiz_->getRightCount());
    if (name == "wrong") return std::to_string(quiz_->getWrongCount());
    // Both numbers count from 0, so the first question of level 0 reads "0:0"; in the guide the
    // level part is negative.
    if (name == "question")
        return std::to_string(quiz_->getLevelIndex()) + ":" +
               std::to_string(quiz_->getQuestionIndex());
    if (name == "word") {
        // There may be no current question; the word then reads as an empty string.
        const QusData* question = quiz_->getCurrentQuestion();
        return question ? question->question : "";
    }
    return automation::PlayerReading(name);
}
