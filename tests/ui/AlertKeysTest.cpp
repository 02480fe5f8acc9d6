// Enter and Escape on the game's dialogs: Enter presses OK of the newest dialog; Escape
// presses Cancel unless the scene beneath has a back key of its own, which keeps it.

#include <gtest/gtest.h>

#include "engine/InputRouter.h"
#include "engine/Layer.h"
#include "tests/support/BackKeyLayer.h"
#include "tests/ui/AlertTestHelpers.h"
#include "tests/ui/UiFixture.h"
#include "ui/AlertLayer.h"

namespace {

class AlertKeysTest : public UiFixture {
protected:
    // Bypasses the driver and hands Enter straight to the router. The tests read the result as
    // whether some dialog took the key.
    bool Enter() { return eng::InputRouter::getInstance()->returnKey(); }
    RecordingDelegate delegate;
};

TEST_F(AlertKeysTest, EnterPressesOkOfTheNewestDialogOnly) {
    scene()->addChild(AlertLayer::create("older", 1, &delegate, ALERT_OK_CANCEL, 0));
    scene()->addChild(AlertLayer::create("newer", 2, &delegate, ALERT_OK_CANCEL, 0));
    driver().step();
    // Each Enter is followed by a step before the calls are read, and the second press must find
    // the newer dialog gone, or "ok 2" would be recorded twice.
    EXPECT_TRUE(Enter());
    driver().step();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"ok 2"}));
    EXPECT_TRUE(Enter());
    driver().step();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"ok 2", "ok 1"}));
    EXPECT_FALSE(Enter()) << "no dialog left to take Enter";
}

TEST_F(AlertKeysTest, EscapeCancelsWhereTheSceneHasNoBackKey) {
    struct Case {
        AlertType type;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {ALERT_OK_CANCEL, {"cancel 3"}},
        {ALERT_CANCEL, {"cancel 3"}},
        {ALERT_OK, {}},    // taken, but there is nothing to cancel
        {ALERT_NONE, {}},  // a notice its owner removes
    };
    for (const Case& c : cases) {
        delegate.calls.clear();
        AlertLayer* dialog = AlertLayer::create("q", 3, &delegate, c.type, 0);
        scene()->addChild(dialog, 0, 3);
        driver().step();
        // True is expected for all four kinds, even those that record no call: a dialog takes the
        // key whether or not it has a Cancel to press.
        EXPECT_TRUE(driver().pressBack());
        driver().step();
        EXPECT_EQ(delegate.calls, c.calls) << int(c.type);
        // The kinds that recorded no cancel were not closed by the key. Left in place, they would
        // lie under the next case's dialog with the same tag 3.
        scene()->removeChildByTag(3, true);
        driver().step();
    }
}

TEST_F(AlertKeysTest, ASceneWithItsOwnBackKeyKeepsItUnlessTheDialogTakesIt) {
    BackKeyLayer* listener = BackKeyLayer::create();
    scene()->addChild(listener);
    AlertLayer* dialog = AlertLayer::create("q", 4, &delegate, ALERT_OK_CANCEL, 0);
    scene()->addChild(dialog, 1, 4);
    driver().step();
    driver().pressBack();
    // The listener lies beneath the dialog and still gets the key: one back counted, no cancel
    // recorded, and the dialog is still found by its tag.
    EXPECT_EQ(listener->backs, 1);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_NE(scene()->getChildByTag(4), nullptr);

    // From here the dialog claims the key for itself. The listener's count staying at 1 shows that
    // the second press went to the dialog alone and not to both.
    dialog->setBackKeyCancels(true);
    driver().pressBack();
    driver().step();
    EXPECT_EQ(listener->backs, 1);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"cancel 4"}));
}

}  // namespace
