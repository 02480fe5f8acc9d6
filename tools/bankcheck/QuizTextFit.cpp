/*
 * Finds how far the quiz shrinks a text by building the label, applying the game's fitting and
 * reading the resulting scale. The constructor points the engine's shared resource directory at
 * the given folder, takes the slot sizes from the pictures and probes the font; the destructor
 * restores the former directory. Objects whose lifetimes overlap must therefore end in reverse
 * order of creation.
 */
#include "tools/bankcheck/QuizTextFit.h"

#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLook.h"
#include "ui/TextFit.h"

namespace {

// Where the quiz screen puts the question panel and the shop button the question keeps clear
// of (GameScene::LoadGameMenu): the panel's left edge, the button's centre and the gap.
constexpr float kQuestionPanelX = 4;
constexpr float kShopButtonX = 440;
constexpr float kQuestionTextGap = 8;

constexpr float kQuestionFontSize = 45;
constexpr float kChoiceFontSize = 26;

// Labels are autoreleased; the checker has no frame loop to drain the pool.
class DrainOnExit {
public:
    DrainOnExit() = default;
    // Runs on early returns too. Autoreleased objects may be gone afterwards, so sizes and scales
    // must be read before the scope ends.
    ~DrainOnExit() { eng::AutoreleasePool::getInstance()->drain(); }
    DrainOnExit(const DrainOnExit&) = delete;
    DrainOnExit& operator=(const DrainOnExit&) = delete;
};

}  // namespace

QuizTextFit::QuizTextFit(const std::string& resourceDirectory) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    previousResourceDirectory_ = files->getResourceDirectory();
    files->setResourceDirectory(resourceDirectory);
    const DrainOnExit drain;
    eng::Sprite* shop = eng::Sprite::create("Button_Shop.png");
    eng::Sprite* cloud = eng::Sprite::create("Mark_Cloud.png");
    if (!shop || !cloud) return;
    // The button is placed by its centre. With a picture 80 wide its left edge is at 440 - 40 =
    // 400, and the question must end by 392.
    const float shopLeft = kShopButtonX - shop->getContentSize().width / 2;
    questionRoom_ = shopLeft - kQuestionTextGap - (kQuestionPanelX + GameScene::kQuestionTextX);
    cloudWidth_ = cloud->getContentSize().width;
    cloudHeight_ = cloud->getContentSize().height;
    eng::Label* probe = quiz::MakeLabel("A", kQuestionFontSize, quiz::kBlue);
    // A probe without width counts as a font that did not load.
    ready_ = questionRoom_ > 0 && probe && probe->getContentSize().width > 0;
}

QuizTextFit::~QuizTextFit() {
    eng::FileUtils::getInstance()->setResourceDirectory(previousResourceDirectory_);
}

float QuizTextFit::QuestionScale(const std::string& question) const {
    if (!ready_) return 0;
    const DrainOnExit drain;
    eng::Label* text = quiz::MakeLabel(question, kQuestionFontSize, quiz::kBlue);
    // The return value is computed before `drain` is destroyed, so the label still exists when its
    // scale is read.
    ShrinkToFit(text, questionRoom_);
    return text->getScale();
}

float QuizTextFit::ChoiceScale(const std::string& choice) const {
    if (!ready_) return 0;
    const DrainOnExit drain;
    eng::Label* text = quiz::MakeLabel(choice, kChoiceFontSize, quiz::kBrown);
    text->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    GameScene::FitChoiceText(text);
    return text->getScale();
}
