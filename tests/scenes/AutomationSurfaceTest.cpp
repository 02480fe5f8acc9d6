// The scenes' automation surfaces: the screen names and the buttons they offer follow what
// is on screen, and pressing a role does what the button does.
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "engine/AutomationSurface.h"
#include "engine/Scene.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameScene.h"
#include "scenes/MainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "tests/scenes/QuizFixture.h"

namespace {

// Looks up the running scene at each call, so after a scene change it gives the new scene's
// surface. Null when no scene runs or the scene offers none.
const eng::AutomationSurface* Surface(const eng::TestDriver& driver) {
    const eng::Scene* scene = driver.runningScene();
    return scene ? scene->automation() : nullptr;
}

std::vector<std::string> Roles(const eng::AutomationSurface* surface) {
    std::vector<std::string> roles;
    for (const eng::AutomationControl& control : surface->controls()) roles.push_back(control.role);
    return roles;
}

// Presses the button of `role` and lets a few frames run; false when no such button takes a
// press now.
bool Press(eng::TestDriver& driver, const std::string& role, unsigned frames = 3) {
    // A surface must exist here, so tests assert that Surface() is not null before their first
    // press.
    const eng::Node* node = Surface(driver)->control(role);
    if (!node) return false;
    driver.tapNode(node);
    driver.step(frames);
    return true;
}

// Signs in a fresh player and starts the host before the title scene is run; the single step
// afterwards lets the scene become the running one, which Surface() depends on.
class TitleSurfaceTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SignInPlayer(UniqueLogin("surface"));
        StartHost(host::HostConfig{});
        driver->runScene(MainScene::scene());
        driver->step();
    }
};

TEST_F(TitleSurfaceTest, NamesEveryPageAndTheButtonsThatTurnIt) {
    // Fetched once and read through every page below: the pages open within the title scene, so
    // the surface stays the same while its screen name and controls change.
    const eng::AutomationSurface* title = Surface(*driver);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->screen(), "title");
    EXPECT_EQ(Roles(title), (std::vector<std::string>{"left", "right", "press"}));
    EXPECT_EQ(title->reading("choice"), "start");
    // Two presses move the choice from "start" to "help", past one entry in between.
    ASSERT_TRUE(Press(*driver, "right"));
    ASSERT_TRUE(Press(*driver, "right"));
    EXPECT_EQ(title->reading("choice"), "help");

    ASSERT_TRUE(Press(*driver, "press"));
    EXPECT_EQ(title->screen(), "title-help-1");
    EXPECT_EQ(Roles(title), (std::vector<std::string>{"previous", "next"}))
        << "the title's own buttons take no press under a page";
    // Three presses of "next" walk from page 1 to 2, to 3, and then off the last page back to the
    // title.
    for (const char* page : {"title-help-2", "title-help-3", "title"}) {
        ASSERT_TRUE(Press(*driver, "next"));
        EXPECT_EQ(title->screen(), page);
    }

    // The choice is still "help" after the pages close, which is why two more presses reach
    // "about". Had it gone back to "start", they would end on "help" again.
    ASSERT_TRUE(Press(*driver, "right"));
    ASSERT_TRUE(Press(*driver, "right"));
    ASSERT_EQ(title->reading("choice"), "about");
    ASSERT_TRUE(Press(*driver, "press"));
    EXPECT_EQ(title->screen(), "title-about");
    EXPECT_EQ(Roles(title), std::vector<std::string>{"back"});
    ASSERT_TRUE(Press(*driver, "back"));
    EXPECT_EQ(title->screen(), "title");
}

class LobbySurfaceTest : public GameMainSceneFixture {};

TEST_F(LobbySurfaceTest, TabsNameTheirPanelAndADialogOffersOnlyItsButtons) {
    ASSERT_NE(OpenLobby(), nullptr);
    const eng::AutomationSurface* lobbySurface = Surface(*driver);
    ASSERT_NE(lobbySurface, nullptr);
    EXPECT_EQ(lobbySurface->screen(), "lobby-map");
    EXPECT_NE(lobbySurface->control("mission-1"), nullptr);
    EXPECT_EQ(lobbySurface->control("tab-map"), nullptr) << "the open tab takes no press";

    ASSERT_TRUE(Press(*driver, "tab-shop"));
    EXPECT_EQ(lobbySurface->screen(), "lobby-shop");
    // Controls of a panel that is no longer shown must give null, not a node that is merely
    // hidden.
    EXPECT_EQ(lobbySurface->control("mission-1"), nullptr);
    ASSERT_NE(lobbySurface->control("package-11"), nullptr);
    EXPECT_EQ(lobbySurface->control("package-12"), nullptr);

    ASSERT_TRUE(Press(*driver, "package-11"));
    EXPECT_EQ(lobbySurface->screen(), "lobby-buy-coins");
    // "package-11" is the last one offered, as the missing "package-12" shows, so the dialog must
    // hold the last valid index.
    EXPECT_EQ(lobby->getBuyIndex(), GameMainScene::kPackageCount - 1) << "the largest package";
    EXPECT_EQ(Roles(lobbySurface), (std::vector<std::string>{"ok", "cancel"}));
    // Cancelling has to return to the shop the dialog was opened from, not to the map the lobby
    // starts on.
    ASSERT_TRUE(Press(*driver, "cancel"));
    EXPECT_EQ(lobbySurface->screen(), "lobby-shop");
}

class QuizSurfaceTest : public QuizFixture {};

TEST_F(QuizSurfaceTest, TheCorrectChoiceScoresAndPanelsOfferOnlyTheirOwnButtons) {
    ASSERT_NE(StartQuiz(), nullptr);
    const eng::AutomationSurface* play = Surface(*driver);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->screen(), "quiz-play");
    EXPECT_NE(play->control("choice-wrong-3"), nullptr);
    EXPECT_EQ(play->control("choice-wrong-4"), nullptr) << "four choices, one of them right";
    // Kept as a copy, since the reading is compared again once the next question is up.
    const std::string firstQuestion = play->reading("question");
    // Steps one frame instead of the usual three: the "quiz-right" screen gives way to the next
    // question by itself, and it must be seen before that happens.
    ASSERT_TRUE(Press(*driver, "choice-correct", 1));
    EXPECT_EQ(play->screen(), "quiz-right");
    EXPECT_EQ(quiz()->getRightCount(), 1);
    ASSERT_TRUE(StepUntil([&] { return play->screen() == "quiz-play"; }, 3));
    EXPECT_NE(play->reading("question"), firstQuestion);

    ASSERT_TRUE(Press(*driver, "shop"));
    EXPECT_EQ(play->screen(), "quiz-shop");
    // Checks the form of each role and not a fixed list, so the test holds whatever number of
    // items the shop sells. rfind with position 0 matches only at the start of the role.
    for (const std::string& role : Roles(play))
        EXPECT_TRUE(role.rfind("buy-", 0) == 0 || role == "close") << role;
    ASSERT_TRUE(Press(*driver, "close"));

    // Lose the last life: the end screen, the results, the statistics over them.
    player->lives = 1;
    // With one life left, a single wrong answer ends the quiz.
    AnswerWrong();
    EXPECT_EQ(play->screen(), "quiz-end");
    ASSERT_TRUE(Press(*driver, "next"));
    EXPECT_EQ(play->screen(), "quiz-results");
    EXPECT_EQ(Roles(play), (std::vector<std::string>{"lobby", "replay", "statistics"}));
    ASSERT_TRUE(Press(*driver, "statistics"));
    EXPECT_EQ(play->screen(), "quiz-statistics");
    // The results stay underneath, but their three buttons must not be offered while the
    // statistics cover them; closing brings the results screen back.
    EXPECT_EQ(Roles(play), std::vector<std::string>{"close"});
    ASSERT_TRUE(Press(*driver, "close"));
    EXPECT_EQ(play->screen(), "quiz-results");
}

}  // namespace
