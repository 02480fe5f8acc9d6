// The volumes kept in the data directory: what is stored comes back, and a missing or
// damaged file changes nothing.

#include "ui/SoundSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "ui/Sound.h"

namespace {

class SoundSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be an array of its own and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tesvo-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        previous = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(directory);
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setWritablePath(previous);
        std::filesystem::remove_all(directory);
        // The volumes belong to the whole process and outlast the test, so they are set to fixed
        // values for whatever runs next.
        SetMusVol(0.8f);
        SetSfxVol(1.0f);
    }
    void WriteFile(const std::string& text) { std::ofstream(directory + "/sound.json") << text; }
    std::string directory, previous;
};

TEST_F(SoundSettingsTest, StoredVolumesComeBack) {
    SetMusVol(0.3f);
    SetSfxVol(0.0f);
    ASSERT_TRUE(StoreSoundVolumes());
    // Moves both volumes away from the stored values, so that only reading the file can bring 0.3
    // and 0 back.
    SetMusVol(0.7f);
    SetSfxVol(1.0f);
    ASSERT_TRUE(RestoreSoundVolumes());
    EXPECT_FLOAT_EQ(GetMusVol(), 0.3f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.0f);
}

TEST_F(SoundSettingsTest, AMissingOrDamagedFileChangesNothing) {
    const char* const files[] = {
        nullptr,  // no file
        "{\"music_volume\": 0.1",
        "[0.1, 0.2]",
        "{\"music_volume\": \"loud\", \"effects_volume\": 0.1}",
        "{\"music_volume\": 0.1}",
    };
    for (const char* text : files) {
        // Clears the file of the case before. Without this, the case with no file would depend on
        // its place in the list.
        std::filesystem::remove(directory + "/sound.json");
        if (text) WriteFile(text);
        SetMusVol(0.6f);
        SetSfxVol(0.9f);
        // One bad or missing entry rejects the whole file: the effects volume of 0.1 beside "loud"
        // must not be applied either.
        EXPECT_FALSE(RestoreSoundVolumes()) << (text ? text : "no file");
        EXPECT_FLOAT_EQ(GetMusVol(), 0.6f);
        EXPECT_FLOAT_EQ(GetSfxVol(), 0.9f);
    }
    // Values out of range are held to 0..1 (and music to its cap).
    WriteFile("{\"music_volume\": 5, \"effects_volume\": -2}");
    // Numbers out of range are no damage: the call succeeds, with 5 brought down to 0.7 and -2 up
    // to 0.
    EXPECT_TRUE(RestoreSoundVolumes());
    EXPECT_FLOAT_EQ(GetMusVol(), 0.7f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.0f);
}

}  // namespace
