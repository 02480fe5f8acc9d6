// The profile's mirror of the statistics on the web service.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "bridge/GlobalFlags.h"
#include "data/PlayerInfo.h"
#include "net/WebServiceConfig.h"
#include "signing/RequestSigning.h"
#include "tests/net/ScriptedServer.h"
#include "tests/net/WebClientFixture.h"
#include "tests/support/SampleSaveData.h"

namespace {

// Each test gets a freshly created PlayerInfo whose saveData points at the fixture's own record,
// so whatever Load changes can be read straight from that member.
class PlayerInfoSyncTest : public WebClientFixture {
protected:
    void SetUp() override {
        WebClientFixture::SetUp();
        PointClientAt(scripted.baseURL());
        userID[0] = '\0';
        PlayerInfo::Destroy();
        PlayerInfo::Create();
        info = PlayerInfo::share();
        record = SampleSaveData();
        info->saveData = &record;
        // Uploads are accepted by default. Without this the scripted server would answer them with
        // its 404 page.
        scripted.Answer("value_set.php", R"({"code":0})");
    }
    void TearDown() override {
        PlayerInfo::Destroy();
        WebClientFixture::TearDown();
    }
    bool ProfileFilesExist() const {
        return std::filesystem::exists(directory + "/tesvoOL.dat") &&
               std::filesystem::exists(directory + "/tesvoOL.gift");
    }

    ScriptedServer scripted;
    PlayerInfo* info = nullptr;
    SaveData record;
};

TEST_F(PlayerInfoSyncTest, FetchedTextReplacesTheLeadingStatistics) {
    // The stored text holds two numbers against the record's ten, so only the leading 1_3 becomes
    // 0_5 and the rest, from 4_40 on, stays local.
    scripted.Answer("value_get.php", R"({"code":0,"user_value":{"name":"a","value":"0_5"}})");
    EXPECT_TRUE(info->Load(true));
    EXPECT_EQ(PlayerInfo::MirrorText(record), "0_5_4_40_120_85_1_2_0_5000");
    EXPECT_TRUE(scripted.requestsFor("value_set.php").empty());

    scripted.Answer("value_get.php", R"({"code":0,"user_value":{"name":"a","value":null}})");
    EXPECT_TRUE(info->Load(true));
    EXPECT_EQ(PlayerInfo::MirrorText(record), "0_5_4_40_120_85_1_2_0_5000")
        << "an account without a stored value changes nothing";
}

TEST_F(PlayerInfoSyncTest, AFailedFetchUploadsTheLocalValues) {
    // One refusal in proper JSON and one page that is not JSON: both count as a failed fetch, yet
    // Load still returns true.
    for (const char* reply : {R"({"code":1})", "<html>503</html>"}) {
        scripted.Answer("value_get.php", reply);
        EXPECT_TRUE(info->Load(true));
    }
    auto uploads = scripted.requestsFor("value_set.php");
    // One upload per failed Load. Neither reply changed the record, so the first body carries the
    // sample's untouched values.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].body, SignedBody({{"value", "1_3_4_40_120_85_1_2_0_5000"}},
                                          WebServiceConfig::share().signKey()));
    EXPECT_TRUE(ProfileFilesExist());
    EXPECT_EQ(PlayerInfo::MirrorText(record), "1_3_4_40_120_85_1_2_0_5000");
}

TEST_F(PlayerInfoSyncTest, SaveWithoutARecordWritesFilesAndUploadsNothing) {
    info->saveData = nullptr;
    EXPECT_TRUE(info->Save(true));
    EXPECT_TRUE(ProfileFilesExist());
    EXPECT_TRUE(scripted.requestsFor("value_set.php").empty());
    info->saveData = &record;
    // The record is back but the flag is off, so still nothing is sent. Requests accumulate over
    // the test, so the final count of one belongs to the last Save alone.
    EXPECT_TRUE(info->Save(false));
    EXPECT_TRUE(scripted.requestsFor("value_set.php").empty());
    EXPECT_TRUE(info->Save(true));
    EXPECT_EQ(scripted.requestsFor("value_set.php").size(), 1u);
}

}  // namespace
