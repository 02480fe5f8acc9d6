/*
 * Checks the sound player by way of a backend that records the calls it receives. The player is a
 * single shared instance, fetched again through player() for each use, and rec() asks it for its
 * present backend. Commands go in through the player, and the tests read the outcome from either
 * side.
 */
#include "engine/SoundPlayer.h"

#include <gtest/gtest.h>

#include "engine/RecordingSoundBackend.h"

namespace {

using Call = eng::RecordingSoundBackend::Call;

class SoundPlayerTest : public ::testing::Test {
protected:
    // Destroying the instance before the test as well keeps volumes and events left by earlier
    // code in the process out of it.
    void SetUp() override { eng::SoundPlayer::destroyInstance(); }
    void TearDown() override { eng::SoundPlayer::destroyInstance(); }
    eng::SoundPlayer* player() { return eng::SoundPlayer::getInstance(); }
    // Do not keep this pointer across setBackend, as it refers to the backend in use at the time
    // of the call.
    eng::RecordingSoundBackend* rec() { return player()->recording(); }
};

TEST_F(SoundPlayerTest, StartsWithARecordingBackendThatListsEffectsInOrder) {
    ASSERT_NE(rec(), nullptr);
    unsigned int first = player()->playEffect("Data/click3.mp3");
    unsigned int second = player()->playEffect("Data/right.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(rec()->effectsPlayed(),
              (std::vector<std::string>{"Data/click3.mp3", "Data/right.mp3"}));
    EXPECT_TRUE(rec()->events().back().flag);  // the second one loops
    player()->stopAllEffects();
    player()->pauseAllEffects();
    player()->resumeAllEffects();
    EXPECT_EQ(rec()->count(Call::StopAllEffects), 1);
    EXPECT_EQ(rec()->count(Call::PauseAllEffects), 1);
    EXPECT_EQ(rec()->count(Call::ResumeAllEffects), 1);
}

TEST_F(SoundPlayerTest, MusicIsPlayingFromPlayUntilPauseOrStop) {
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    player()->playBackgroundMusic("Data/MainMenu.mp3", true);
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
    player()->pauseBackgroundMusic();
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    player()->resumeBackgroundMusic();
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());

    // A stopped track is not brought back by a resume, only by a new play.
    player()->stopBackgroundMusic();
    player()->resumeBackgroundMusic();
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    // A plain stop keeps the name of the track. Passing true forgets it as well, as the next two
    // lines show.
    EXPECT_EQ(rec()->currentMusic(), "Data/MainMenu.mp3");
    player()->stopBackgroundMusic(true);
    EXPECT_EQ(rec()->currentMusic(), "");

    player()->playBackgroundMusic("Data/title.mp3", false);
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
    EXPECT_FALSE(rec()->currentMusicLoops());
    // Only plays are listed: the two resumes above added no entry.
    EXPECT_EQ(rec()->musicStarted(),
              (std::vector<std::string>{"Data/MainMenu.mp3", "Data/title.mp3"}));
}

TEST_F(SoundPlayerTest, VolumesAreClampedAndCarriedToANewBackend) {
    player()->setEffectsVolume(1.5f);
    player()->setBackgroundMusicVolume(0.7f);
    // The request for 1.5 is cut to 1.0, and the -1.0 below becomes 0.0 by the time it reaches the
    // backend.
    EXPECT_FLOAT_EQ(player()->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(rec()->musicVolume(), 0.7f);
    player()->setEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(rec()->effectsVolume(), 0.0f);

    // The new backend starts with an empty record, yet it must report 0.0 and 0.7, so the player
    // has to hand over its volumes when the backend is replaced.
    player()->setBackend(std::make_unique<eng::RecordingSoundBackend>());
    EXPECT_TRUE(rec()->effectsPlayed().empty());
    EXPECT_FLOAT_EQ(rec()->effectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(rec()->musicVolume(), 0.7f);
}

}  // namespace
