// The login scene waits for the host's user id with checks at 2, 4, 8, 16 and 26 s, signs in
// (registering a new account) and restores the statistics stored on the service.

#include <gtest/gtest.h>

#include <cstring>

#include "bridge/GlobalFlags.h"
#include "bridge/HostNotifications.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "net/AccountCalls.h"
#include "net/WebServiceConfig.h"
#include "scenes/LoginScene.h"
#include "scenes/MainScene.h"
#include "tests/scenes/SceneFixture.h"
#include "tests/support/CaseName.h"
#include "ui/AlertLayer.h"
#include "ui/Sound.h"

namespace {

// Plays the sign-in under the driver's game time and checks when it succeeds, which record the
// player ends up with and which notice a failure leaves. A test reports a user id or leaves it
// out, starts the scene and steps to just before and just after one of the checks; reaching the
// title screen is the sign of success. `tryTime` counts the checks that got no id from the host,
// so it tells which check did the work. Logins come from UniqueLogin, which keeps the accounts of
// the tests apart.
class LoginSceneTest : public SceneFixture {
protected:
    void ReportUserId(const std::string& id) {
        // Calls the host's JNI entry point directly and without a Java environment: the first two
        // arguments are null and the id goes in as a plain C string.
        Java_com_quorlane_tesvorika_tesvorika_SetUserID(nullptr, nullptr, id.c_str());
    }
    void StartLogin() {
        driver->runScene(LoginScene::scene());
        driver->step();
    }
    bool OnTitleScreen() const { return RunningLayer<MainScene>() != nullptr; }
    AlertLayer* Notice() const {
        // Null has two meanings here: the login scene shows no notice, or it is no longer the
        // running layer.
        LoginScene* login = RunningLayer<LoginScene>();
        return login ? dynamic_cast<AlertLayer*>(login->getChildByTag(LoginScene::kTagNotice))
                     : nullptr;
    }
    // Stores statistics for `login` on the service from another "phone" (cookie directory).
    void StoreOnService(const std::string& login, const char* mirror) {
        // The session's cookies lie under the writable path, so moving the path gives this sign-in
        // a session of its own. The path is put back at the end, and the login scene then starts
        // without that session.
        std::string own = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(directory + "/other_phone");
        ASSERT_EQ(Register(login.c_str()), kSignInOk);
        ASSERT_EQ(phpLogin(login.c_str()), kSignInOk);
        SetValue(mirror);
        eng::FileUtils::getInstance()->setWritablePath(own);
    }
};

TEST_F(LoginSceneTest, IdReportedBeforeTheStartSignsInAtTheFirstCheck) {
    ReportUserId(UniqueLogin("early"));
    StartLogin();
    // 1.9 s and then 2.1 s lie on either side of the first check at 2 s. The extra frame after
    // them lets the title take over.
    driver->stepSeconds(1.9);
    EXPECT_FALSE(OnTitleScreen());
    driver->stepSeconds(0.2);
    driver->step();
    EXPECT_TRUE(OnTitleScreen());
    EXPECT_EQ(tryTime, 0);
}

TEST_F(LoginSceneTest, IdReportedAfterTenSecondsSignsInAtSixteen) {
    StartLogin();
    driver->stepSeconds(10);
    EXPECT_EQ(tryTime, 3);  // the checks at 2, 4 and 8 s found nothing
    ReportUserId(UniqueLogin("late"));
    // An id is noticed only at the next check. 10 + 5.8 = 15.8 s is still too early, and 0.3 s
    // more passes the check at 16 s.
    driver->stepSeconds(5.8);
    EXPECT_FALSE(OnTitleScreen());
    driver->stepSeconds(0.3);
    driver->step();
    EXPECT_TRUE(OnTitleScreen());
    // The check that finds the id is not counted, so the number stays at the three that failed.
    EXPECT_EQ(tryTime, 3);
}

TEST_F(LoginSceneTest, WithoutAnIdTheFifthCheckUsesTheProfileFile) {
    // An earlier run left a profile naming its player.
    const std::string login = UniqueLogin("profile");
    PlayerInfo::Create();
    PlayerInfo::share()->login = login;
    EXPECT_TRUE(PlayerInfo::share()->Save(false));
    // With the object gone, the login can come back only through the file that was just saved.
    PlayerInfo::Destroy();

    StartLogin();
    driver->stepSeconds(25.8);
    EXPECT_EQ(tryTime, 4);
    EXPECT_FALSE(OnTitleScreen());
    driver->stepSeconds(0.3);
    driver->step();
    // This check is counted although it signs in, because the host still gave no id and the login
    // came from the profile.
    EXPECT_EQ(tryTime, 5);
    EXPECT_TRUE(OnTitleScreen());
    EXPECT_EQ(PlayerInfo::share()->login, login);
}

// A sign-in that cannot go on, and the notice it ends in.
struct FailedSignIn {
    const char* what;
    bool reportId;
    bool serviceDown;
    const char* text;
    // ctest lists a case by what it is.
    friend void PrintTo(const FailedSignIn& c, std::ostream* out) { *out << c.what; }
};
const FailedSignIn kFailedSignIns[] = {
    {"no login at all", false, false, "没有登入和帐号，无法进入游戏。"},
    {"service down", true, true, "网络出现故障，无法进入游戏。"},
};

class LoginSceneNoticeTest : public LoginSceneTest,
                             public ::testing::WithParamInterface<FailedSignIn> {};

TEST_P(LoginSceneNoticeTest, NoticesEndTheGameOnOk) {
    const FailedSignIn& c = GetParam();
    // Points the calls at a local port where nothing is expected to answer. It has to be set
    // before the scene starts.
    if (c.serviceDown) SetServerBaseURL("http://127.0.0.1:1");
    if (c.reportId) ReportUserId(UniqueLogin("notice"));
    StartLogin();
    // With an id the very first check tries the service and fails, at 2 s. Without one the failure
    // comes only at the fifth check, at 26 s, when there is no profile to fall back on either.
    driver->stepSeconds(c.reportId ? 2.1 : 26.1);
    driver->step();
    AlertLayer* notice = Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), c.text);
    EXPECT_FALSE(OnTitleScreen());
    // No check runs after the failure.
    EXPECT_EQ(RunningLayer<LoginScene>()->getChildByTag(LoginScene::kTagBusy), nullptr);
    EXPECT_TRUE(driver->tapNode(
        eng::TestDriver::findFrom(notice, {AlertLayer::kTagMenu, AlertLayer::kButtonOk})));
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}
INSTANTIATE_TEST_SUITE_P(SignIns, LoginSceneNoticeTest, ::testing::ValuesIn(kFailedSignIns),
                         CaseName());

TEST_F(LoginSceneTest, FirstSignInOfANewIdRegistersAndUploadsTheStartingRecord) {
    const std::string login = UniqueLogin("newcomer");
    ReportUserId(login);
    StartLogin();
    driver->stepSeconds(2.1);
    driver->step();
    ASSERT_TRUE(OnTitleScreen());

    SaveData* record = PlayerDBase::share()->GetPlayerData(login);
    ASSERT_NE(record, nullptr);
    // The profile points at the store's own record and not at a copy, so a change through either
    // is seen by both.
    EXPECT_EQ(PlayerInfo::share()->saveData, record);
    EXPECT_EQ(int{record->stamina}, 50);
    char stored[1024] = {};
    ASSERT_TRUE(GetValue(stored));
    EXPECT_EQ(std::string(stored), PlayerInfo::MirrorText(*record));

    // Saved locally: a fresh store reads it back (the old record goes with the old store).
    PlayerInfo::share()->saveData = nullptr;
    PlayerDBase::Destroy();
    PlayerDBase::Create();
    EXPECT_NE(PlayerDBase::share()->GetPlayerData(login), nullptr);
}

TEST_F(LoginSceneTest, KnownPlayerOnANewPhoneGetsTheStatisticsOfTheService) {
    const std::string login = UniqueLogin("traveller");
    // Ten numbers joined by underscores. The first two are avatar 1 and level 3, the fourth to
    // sixth are stamina 40, coins 120 and high score 85, and the last three are time items 2,
    // eraser items 0 and stamina time 5000.
    StoreOnService(login, "1_3_4_40_120_85_1_2_0_5000");
    ReportUserId(login);
    StartLogin();
    driver->stepSeconds(2.1);
    driver->step();
    ASSERT_TRUE(OnTitleScreen());
    SaveData* record = PlayerInfo::share()->saveData;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(int{record->avatar}, 1);
    EXPECT_EQ(int{record->level}, 3);
    EXPECT_EQ(int{record->stamina}, 40);
    EXPECT_EQ(int{record->coins}, 120);
    EXPECT_EQ(int{record->highScore}, 85);
    EXPECT_EQ(int{record->timeItems}, 2);
    EXPECT_EQ(int{record->eraserItems}, 0);
    // Stamina and its time arrive just as they were stored; signing in credits no minutes away.
    EXPECT_EQ(int{record->staminaTime}, 5000);
}

TEST_F(LoginSceneTest, VolumesFollowTheHostsMusicFlag) {
    isMusicEnabled = false;
    LoginScene::create();
    EXPECT_FLOAT_EQ(GetMusVol(), 0.0f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.0f);
    isMusicEnabled = true;
    LoginScene::create();
    EXPECT_FLOAT_EQ(GetMusVol(), 0.7f);  // music never goes above 0.7
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.8f);
}

}  // namespace
