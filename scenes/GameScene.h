#pragma once
// GameScene: the quiz. One game runs from the mission chosen in the lobby (or from the
// beginner's guide) through the following levels: ten questions a level, each an English
// word with four Chinese choices on sixteen cloud buttons against a 30-second countdown,
// until no life is left or the sixth level is cleared. Around the play: the item boxes, the
// in-game shop, the daily gift panel, the guide's pointers, and at the end the totals, the
// ranking and the statistics panel.
//
// The scene reads and changes the signed-in player's record (PlayerInfo::share()->saveData)
// directly; the data singletons must exist before the scene is made. Every element is a
// child of this layer found again by the tags below; dialogs are AlertLayers whose answers
// come back through onAlertOk / onAlertCancel.
//
// The source is split by concern: GameScene.cpp (creation, alerts, leaving),
// GameSceneScreen.cpp (the play screen and its updates), GameScenePlay.cpp (questions, timer,
// answers, levels), GameSceneItems.cpp (items and shop), GameSceneGift.cpp (daily gift),
// GameSceneGuide.cpp (beginner's guide), GameSceneEnd.cpp (end, result and statistics screens),
// GameSceneBook.cpp (a word book's levels from the player's schedule).

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/TableViewDelegate.h"
#include "ui/AlertDelegate.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Node;
class Scene;
struct Size;
}  // namespace eng
struct QusData;
struct SaveData;
class RankViewSource;

class GameScene : public eng::Layer, public AlertDelegate, public eng::TableViewDelegate {
public:
    // Children of the scene layer.
    static constexpr int kTagAnswerMenu = 0;
    static constexpr int kTagEndMenu = 1;
    static constexpr int kTagShopMenu = 2;
    static constexpr int kTagGiftMenu = 3;
    static constexpr int kTagResultMenu = 5;
    static constexpr int kTagInfoMenu = 6;
    static constexpr int kTagTimerPanel = 8;
    static constexpr int kTagSunBoard = 9;
    static constexpr int kTagQuestionPanel = 10;
    static constexpr int kTagLivesMark = 11;
    static constexpr int kTagNamePanel = 4;  // the player's name on its panel
    // Inside those.
    static constexpr int kTagTimerBar = 1001;
    static constexpr int kTagTimerNumber = 1002;
    static constexpr int kTagScoreLabel = 10001;
    static constexpr int kTagLevelLabel = 10002;
    static constexpr int kTagQuestionLabel = 10003;
    static constexpr int kTagSoundsLabel = 10004;  // the word's IPA under it, in a book game
    static constexpr int kTagLivesLabel = 10001;
    static constexpr int kTagChoiceText = 1001;
    static constexpr int kTagCountLabel = 1001;  // on an item box and on the best score
    static constexpr int kTagDimmer = 1000;
    static constexpr int kTagRankTable = 26;
    static constexpr int kTagBookResultLine = 27;  // on the end screen's background
    // On the answer menu.
    static constexpr int kTagFirstChoice = 2000;
    static constexpr int kChoiceButtons = 16;
    static constexpr int kTagBestScore = 7;
    static constexpr int kTagCoinBox = 12;
    static constexpr int kTagLifeBox = 13;
    static constexpr int kTagEraserBox = 14;
    static constexpr int kTagTimeBox = 15;
    // In a book game: the word itself as a button, tapped to hear it again.
    static constexpr int kTagSpeakWord = 24;
    // On the shop menu: the buy buttons 17 … 22.
    static constexpr int kTagBuyLifeItems = 17;
    static constexpr int kTagBuyTimeItems = 18;
    static constexpr int kTagBuyEraserItems = 19;
    static constexpr int kTagBuyMystery = 20;
    static constexpr int kTagBuyDoublePoints = 21;
    static constexpr int kTagBuyBundle = 22;
    // Dialogs.
    // The slots drawn for the counts on their pictures (picture points, origin lower left):
    // an item box's count, the lives count on its mark, the score on the question panel, the
    // best score on its panel. A count is fitted to its slot's width.
    static eng::Rect ItemCountSlot() { return eng::Rect(52, 16, 40, 28); }
    static eng::Rect LivesSlot() { return eng::Rect(44, 6, 48, 30); }
    static eng::Rect ScoreSlot() { return eng::Rect(561, 50, 80, 36); }
    static eng::Rect BestScoreSlot() { return eng::Rect(8, 28, 84, 38); }

    // Where a choice's text lies on its cloud (picture points, origin lower left), inside the
    // cloud's outline: one line on the cloud's body, two lines reaching up between the puffs.
    static eng::Rect ChoiceSlot(int lines) {
        return lines > 1 ? eng::Rect(26, 6, 74, 50) : eng::Rect(14, 7, 98, 35);
    }
    // Lays a choice's text out in its cloud's slot (one line, or two when one would need
    // shrinking below 0.8) and places it there; returns the number of lines.
    static int FitChoiceText(eng::Label* text);

    static constexpr int kAlertLeave = 27;
    static constexpr int kAlertCorrectAnswer = 28;
    static constexpr int kAlertLevelBanner = 29;
    static constexpr int kAlertCountdown = 30;
    static constexpr int kAlertRight = 32;
    static constexpr int kAlertWrong = 33;
    static constexpr int kAlertInfo = 34;
    static constexpr int kAlertGuidePointer = 37;
    static constexpr int kAlertGuideEnd = 38;

    static constexpr int kQuestionsPerLevel = 10;
    static constexpr int kLastLevel = 5;
    static constexpr int kSecondsPerQuestion = 30;
    // The shop and gift panels lie at this z; a dialog opened while one is open lies above.
    static constexpr int kPanelZ = 1;
    // The question text's left edge on its panel.
    static constexpr float kQuestionTextX = 120;
    // Rows the ranking table shows at most; a place beyond it reads "超出50".
    static constexpr int kRankRows = 50;

    // A new engine scene holding one new GameScene layer.
    static eng::Scene* scene();
    // A new autoreleased layer, or null when its creation fails.
    static GameScene* create();
    bool init() override;
    ~GameScene() override;

    // Today's local date as the gift panel sees it (the game clock's).
    static std::tm Today();

    // ---- play
    void StartGame();
    void NextGame();
    void ActionTimeCount(eng::Ref* sender);
    void menuCallbackAnswer(eng::Ref* sender);
    void ActionNextLevel(eng::Ref* sender);
    void SetTime(int t);
    void SetScore(int s);
    void SetLife(int n);
    void SetLevel(int i);
    void SetSunOn(int q);
    void SetHighscore(int s) { (void)s; }
    void SetGameMenuEnabled(bool enabled);
    void menuCallbackBackBtn(eng::Ref* sender);
    void LoadGameMenu();

    // ---- items, shop, gift, guide
    void UpdateItemInfo(int tag, int count);
    void menuCallbackShop(eng::Ref* sender);
    void LoadShopMenu();
    void menuCallbackBuyItem(eng::Ref* sender);
    void menuCallbackRank(eng::Ref* sender);
    void LoadRankMenu();
    void menuCallbackGetGift(eng::Ref* sender);
    void menuCallbackBacktoGame(eng::Ref* sender);
    // Whether a gift claimed on `stored` may be claimed again on `today` (each of year,
    // month and day compared on its own).
    static bool GiftClaimable(const std::tm& today, int storedYear, int storedMonth, int storedDay);

    // ---- end, result, statistics
    void LoadEndMenu(bool lost);
    void menuCallbackBacktoMain(eng::Ref* sender);
    void LoadResultMenu();
    void menuCallbackEndgame(eng::Ref* sender);
    void menuCallbackReplay(eng::Ref* sender);
    void menuCallbackInfo(eng::Ref* sender);
    void menuCallbackCloseInfo(eng::Ref* sender);

    // ---- book rounds (GameSceneBook.cpp)
    // Whether this game draws from a word book (the chosen one, outside the guide).
    bool isBookGame() const { return bookGame; }
    bool isMistakeGame() const { return mistakeGame; }
    // The words of the current level, in the order asked.
    const std::vector<uint32_t>& getBookRound() const { return bookRound; }
    // Words of this game met for the first time / met again.
    int getNewWordCount() const { return static_cast<int>(newWords.size()); }
    int getReviewedWordCount() const { return static_cast<int>(reviewedWords.size()); }
    void menuCallbackSpeakWord(eng::Ref* sender);

    // ---- delegates
    void onAlertOk(AlertLayer* alert) override;
    void onAlertCancel(AlertLayer* alert) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // ---- state, for the screens and tests
    int getLevelIndex() const { return levelIndex; }
    int getQuestionIndex() const { return questionIndex; }
    int getRightCount() const { return rightCount; }
    int getWrongCount() const { return wrongCount; }
    int getScore() const { return score; }
    int getTimeLeft() const { return timeLeft; }
    bool isDoublePoints() const { return doublePoints; }
    bool isCheering() const { return cheering; }
    int getWrongChoiceTag(int i) const { return wrongChoiceTags[i & 1]; }
    int getCorrectChoiceTag() const { return correctChoiceTag; }
    const QusData* getCurrentQuestion() const { return currentQuestion; }
    int getGuideStep() const { return guideStep; }
    // The player's place in the last ranking fetched (0-based; kRankRows + 1 when absent).
    int getRankPlace() const { return rankPlace; }
    // The answer menu (null once the result screen replaced it).
    eng::Menu* answerMenu() const;
    // The choice button with that tag (2000 … 2015), or null.
    eng::MenuItem* choiceButton(int tag) const;

    const char* getDescription() const override { return "GameScene"; }

private:
    GameScene() = default;
    bool InGuide() const { return levelIndex < 0; }
    SaveData& Player() const;
    // PlayerDBase::Save() then PlayerInfo::Save(true).
    static void StoreRecord();
    // A lost life is stored (with its upload, a blocking web call) once a frame with the
    // answer's sound and picture has been drawn; leaving the quiz before that stores it too.
    void StoreLostLifeAfterAFrame();
    void StoreLostLife();
    void AskFriendToCheer();
    void BuildSunMarks();
    void StartTimer();
    // Resumes the answer menu's actions (the timer), unless a shop or gift panel is open.
    void ResumeTimer();
    bool PanelOpen() const;
    // Pauses (or resumes) everything on the layer but the leave question, so that the game
    // waits for its answer in whatever state it was asked.
    void HoldPlay(bool hold);
    void ClearLevel();
    void ClearChoices();
    void PlaceChoices();
    void ShowCorrectAnswerNotice(const char* format);
    // A choice's text for a cloud: at most two lines, shrunk to fit inside its outline.
    static eng::Label* MakeChoiceText(const std::string& choice);
    void AddAlert(AlertLayer* alert, int z);
    void OpenShop();
    // A panel menu (z 1 unless given) holding a centred, disabled picture with a dim layer
    // behind it; returns the picture.
    eng::MenuItem* AddPanel(eng::Menu* menu, const char* picture);
    // A floating "+2" / "-400" off the box with that tag; while a panel hides the box, the
    // change waits until the panel closes.
    void ShowChange(int boxTag, int change);
    void FloatChange(eng::Node* box, int change);
    void FinishGuide();
    void ShowGuidePointer(eng::MenuItem* target);
    // What a guide hint must leave in view (window rectangles): the choices, and every count
    // and item box, those the step explains among them.
    std::vector<eng::Rect> GuideSubjects() const;
    void ShowGuideStepPointer();
    void GuideAfterItem(int itemTag);
    eng::Node* LoadEndTotals(eng::Node* background);
    // Book rounds: the question of the current index in the level's words (composed when the
    // level starts), the word's sounds line and voice, and the answer's review.
    const QusData* BookQuestion();
    void ShowWordSounds(eng::Node* panel, eng::Label* word);
    void RecordBookAnswer(bool right);
    std::string BookResultLine() const;

    int levelIndex = 0;
    int questionIndex = 0;
    int wrongCount = 0;
    bool lostLifeUnstored = false;
    int rightCount = 0;
    int score = 0;
    int timeLeft = kSecondsPerQuestion;
    bool doublePoints = false;
    bool cheering = false;
    int wrongChoiceTags[2] = {-1, -1};
    int correctChoiceTag = -1;
    const QusData* currentQuestion = nullptr;
    int guideStep = 0;
    int rankPlace = kRankRows + 1;
    // Width the question text may take: up to the shop button.
    float questionRoom = 0;
    // Item boxes changed while a panel hid them; they pulse once it closes.
    std::map<int, int> boxesChanged;  // box tag → change made while a panel hid it
    std::unique_ptr<RankViewSource> rankSource;
    bool bookGame = false;
    bool mistakeGame = false;
    std::string bookId;
    std::vector<uint32_t> bookRound;
    std::set<uint32_t> newWords;
    std::set<uint32_t> reviewedWords;
};
