// The lobby's 发音 switch beside the music switch: it turns the spoken words off and on, shows
// which, and the next start (a new speaker and a new lobby) keeps the player's choice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RecordingSoundBackend.h"
#include "engine/SoundPlayer.h"
#include "scenes/GameMainScene.h"
#include "tests/scenes/GameMainSceneFixture.h"
#include "ui/WordSpeaker.h"

namespace {

class GameMainSceneSpeechTest : public GameMainSceneFixture {
protected:
    eng::Node* OffPicture() const {
        eng::Node* speechSwitch = MainMenuItem(GameMainScene::kTagSpeechSwitch);
        return speechSwitch ? speechSwitch->getChildByTag(GameMainScene::kTagSwitchPicture)
                            : nullptr;
    }
    // Speaks the word as the quiz does and steps a frame once it is made.
    std::vector<std::string> Hear(const std::string& word) {
        eng::SoundPlayer::getInstance()->recording()->clear();
        WordSpeaker::share().Speak(word);
        WordSpeaker::share().WaitUntilIdle();
        driver->step();
        return eng::SoundPlayer::getInstance()->recording()->pcmPlayed();
    }
};

TEST_F(GameMainSceneSpeechTest, TheSwitchSilencesTheWordsAndIsRememberedAtTheNextStart) {
    ASSERT_NE(OpenLobby(), nullptr);
    ASSERT_NE(OffPicture(), nullptr);
    EXPECT_FALSE(OffPicture()->isVisible());  // a new player hears the words
    if (WordSpeaker::share().HasNoVoice()) GTEST_SKIP() << "espeak-ng has no voice data here";
    EXPECT_EQ(Hear("apple"), std::vector<std::string>{"speech:apple"});

    Tap(MainMenuItem(GameMainScene::kTagSpeechSwitch));
    EXPECT_TRUE(OffPicture()->isVisible());
    EXPECT_TRUE(Hear("apple").empty());
    EXPECT_TRUE(Hear("pear").empty());

    // The next start: a new speaker reads the switch from the data directory.
    WordSpeaker::destroyInstance();
    ASSERT_NE(OpenLobby(), nullptr);
    EXPECT_TRUE(OffPicture()->isVisible());
    EXPECT_TRUE(Hear("apple").empty());

    Tap(MainMenuItem(GameMainScene::kTagSpeechSwitch));
    EXPECT_FALSE(OffPicture()->isVisible());
    WordSpeaker::destroyInstance();
    ASSERT_NE(OpenLobby(), nullptr);
    EXPECT_FALSE(OffPicture()->isVisible());
    EXPECT_EQ(Hear("pear"), std::vector<std::string>{"speech:pear"});
}

}  // namespace
