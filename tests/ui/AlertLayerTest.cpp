/*
 * Checks the dialogs by building each kind through its factory, putting it on a scene and driving
 * it with simulated taps and time. A dialog's parts are found by tag: dimmer, box, menu, and the
 * buttons inside the menu. A tap or the end of a timed run goes to the recording delegate as "ok"
 * or "cancel" with the dialog's tag, and the dialog then leaves the scene. Tests about blocking
 * put a window-wide button beneath and count the touches that reach it. Results are read after a
 * step, since closing is only checked once a frame has run.
 */
#include <gtest/gtest.h>

#include "AlertTestHelpers.h"
#include "UiFixture.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "engine/TestText.h"
#include "ui/AlertLayer.h"

namespace {

class AlertLayerTest : public UiFixture {
protected:
    // Adds the dialog with a z but no tag, so the tag given to its factory stays. The one step run
    // here is part of the dialog's running time: the timed tests below have to count it as 0.025
    // s.
    AlertLayer* show(AlertLayer* alert, int z = 10) {
        scene()->addChild(alert, z);
        driver().step();
        return alert;
    }
    // Gives null when the dialog has no menu, as with the picture message, or when the menu has no
    // button of that tag.
    static eng::Node* button(AlertLayer* alert, int tag) {
        eng::Node* menu = alert->getChildByTag(AlertLayer::kTagMenu);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // Needs a dialog that has a menu, even an empty one: a notice of kind ALERT_NONE keeps its
    // menu and gives an empty list. The tags come in child order, which the callers compare with
    // the order from left to right.
    static std::vector<int> buttonTags(AlertLayer* alert) {
        std::vector<int> tags;
        for (eng::Node* child : alert->getChildByTag(AlertLayer::kTagMenu)->getChildren()) {
            tags.push_back(child->getTag());
        }
        return tags;
    }
    RecordingDelegate delegate;
};

TEST_F(AlertLayerTest, NoticeHasDimmerBoxAndTextLaidOutInTheBox) {
    AlertLayer* alert = show(AlertLayer::create("你好", 7, &delegate, ALERT_OK, 1));
    EXPECT_EQ(alert->getTag(), 7);
    EXPECT_EQ(alert->getUserInt(), 7);
    EXPECT_EQ(alert->getText(), "你好");
    EXPECT_EQ(alert->getType(), ALERT_OK);

    auto* dimmer = dynamic_cast<eng::LayerColor*>(alert->getChildByTag(AlertLayer::kTagDimmer));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getContentSize(), winSize());
    EXPECT_EQ(dimmer->getOpacity(), 150);
    EXPECT_EQ(dimmer->getColor(), eng::Color3B(0, 0, 0));

    eng::Node* box = alert->getChildByTag(AlertLayer::kTagBox);
    ASSERT_NE(box, nullptr);
    // The box is placed by its middle, so half the window's width and height centre it.
    EXPECT_EQ(box->getPosition(), eng::Vec2(winSize().width / 2, winSize().height / 2));
    ASSERT_EQ(box->getChildrenCount(), 1u);
    auto* text = dynamic_cast<eng::Label*>(box->getChildren()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "你好");
    // Measured from the box's lower left corner: midway across and 20 points above the middle.
    EXPECT_EQ(text->getPosition(), eng::Vec2(fake::kNoticeW / 2, fake::kNoticeH / 2 + 20));
    EXPECT_EQ(text->getColor(), eng::Color3B(48, 181, 238));
    EXPECT_EQ(text->getFontSize(), 20);
    // The line is 60 points narrower than the box, 30 on each side when centred.
    EXPECT_EQ(text->getDimensions().width, fake::kNoticeW - 60);
    EXPECT_EQ(text->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(text->getScale(), 1.0f);
}

TEST_F(AlertLayerTest, NoticeTextWiderThanTheBoxShrinksToFit) {
    // One unbreakable word is wider than the 340-point line.
    const std::string word(80, 'W');
    AlertLayer* alert = show(AlertLayer::create(word, 1, &delegate, ALERT_OK, 0));
    auto* text =
        dynamic_cast<eng::Label*>(alert->getChildByTag(AlertLayer::kTagBox)->getChildren()[0]);
    // Confirms first that the word really overflows the line, since otherwise the scale checks
    // below would prove nothing. The scale is then the line width over the text width: a word 680
    // points wide on the 340-point line would get 0.5.
    ASSERT_GT(text->getContentSize().width, fake::kNoticeW - 60);
    EXPECT_LT(text->getScale(), 1.0f);
    EXPECT_EQ(text->getScaleX(), text->getScaleY());
    EXPECT_NEAR(text->boundingBox().size.width, fake::kNoticeW - 60, 0.5);
}

TEST_F(AlertLayerTest, NoticeButtonsFollowTheKind) {
    struct Case {
        AlertType type;
        std::vector<int> tags;  // left to right
    };
    const Case cases[] = {
        {ALERT_OK_CANCEL, {AlertLayer::kButtonCancel, AlertLayer::kButtonOk}},
        {ALERT_OK, {AlertLayer::kButtonOk}},
        {ALERT_CANCEL, {AlertLayer::kButtonCancel}},
        {ALERT_NONE, {}},
    };
    // The box is centred on the window, so its lower edge is half the window's height less half
    // its own.
    const float boxBottom = winSize().height / 2 - fake::kNoticeH / 2.0f;
    for (const Case& c : cases) {
        AlertLayer* alert = show(AlertLayer::create("?", 3, &delegate, c.type, 0));
        EXPECT_EQ(buttonTags(alert), c.tags) << "kind " << c.type;
        eng::Node* menu = alert->getChildByTag(AlertLayer::kTagMenu);
        EXPECT_EQ(menu->getPositionX(), winSize().width / 2);
        // The menu's position is the centre line of its buttons: 20 points of margin plus half a
        // button above the box's lower edge.
        EXPECT_EQ(menu->getPositionY(), boxBottom + fake::kButtonH / 2.0f + 20);
        if (c.tags.size() == 2) {
            // 60 points between the two pictures.
            const float gap = button(alert, 0)->boundingBox().getMinX() -
                              button(alert, 1)->boundingBox().getMaxX();
            // The gap is taken from OK's left edge back to Cancel's right edge, so a positive 60
            // also proves that Cancel stands on the left.
            EXPECT_NEAR(gap, 60, 0.01);
        }
        for (int tag : c.tags) {
            // The lower edge of the buttons sits 20 points above the box's.
            EXPECT_NEAR(eng::TestDriver::worldCentre(button(alert, tag)).y - fake::kButtonH / 2.0f,
                        boxBottom + 20, 0.01);
        }
        // No button was pressed, so the dialog is still up. It has to go before the next kind is
        // shown with the same tag 3.
        alert->removeFromParent();
    }
}

TEST_F(AlertLayerTest, ButtonsTellTheDelegateWhileAttachedThenClose) {
    struct Case {
        AlertType type;
        int pressed;
        const char* call;
    };
    const Case cases[] = {
        {ALERT_OK_CANCEL, AlertLayer::kButtonOk, "ok 4"},
        {ALERT_OK_CANCEL, AlertLayer::kButtonCancel, "cancel 4"},
        {ALERT_OK, AlertLayer::kButtonOk, "ok 4"},
        {ALERT_CANCEL, AlertLayer::kButtonCancel, "cancel 4"},
    };
    for (const Case& c : cases) {
        delegate.calls.clear();
        AlertLayer* alert = show(AlertLayer::create("?", 4, &delegate, c.type, 0));
        // Throws away what has sounded so far, so that the check at the end of the case sees the
        // click of this tap alone.
        takeSounds();
        ASSERT_TRUE(driver().tapNode(button(alert, c.pressed)));
        driver().step();
        EXPECT_EQ(delegate.calls, std::vector<std::string>{c.call});
        // The delegate notes during the call whether the dialog still had a parent. Together with
        // the next check this fixes the order: tell the delegate first, leave the scene
        // afterwards.
        EXPECT_TRUE(delegate.attachedDuringCall);
        EXPECT_EQ(scene()->getChildByTag(4), nullptr);
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"Data/click3.mp3"});
    }
}

TEST_F(AlertLayerTest, DialogWithoutDelegateClosesWithoutCallingAnything) {
    // With a null delegate the tap must still close the dialog, so the call has to be skipped
    // without skipping the removal.
    AlertLayer* alert = show(AlertLayer::create("?", 5, nullptr, ALERT_OK_CANCEL, 0));
    ASSERT_TRUE(driver().tapNode(button(alert, AlertLayer::kButtonOk)));
    driver().step();
    EXPECT_EQ(scene()->getChildByTag(5), nullptr);

    AlertLayer* message = show(AlertLayer::CreateMsg("Ans_Right.png", 6, nullptr));
    (void)message;
    // A picture message lasts 1.3 s, so 1.5 s takes it past its end, where it too has no delegate
    // to tell.
    driver().stepSeconds(1.5);
    EXPECT_EQ(scene()->getChildByTag(6), nullptr);
}

TEST_F(AlertLayerTest, NoneKindSwallowsEveryTouchUntilRemoved) {
    int hits = 0;
    AddBackgroundButton(scene(), winSize(), &hits);
    show(AlertLayer::create("请稍候", 8, &delegate, ALERT_NONE, 1));
    const eng::Vec2 points[] = {{5, 5}, {427, 240}, {850, 475}, {427, 140}};
    // A true result means that something took the touch, and the zero count below shows that it
    // was not the button beneath.
    for (const eng::Vec2& p : points) EXPECT_TRUE(driver().tap(p));
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(delegate.calls.empty());

    scene()->removeChildByTag(8);
    driver().step();
    // The same button now counts a tap, which shows that the zero above came from the dialog's
    // blocking and not from a button that never worked.
    driver().tap({427, 240});
    EXPECT_EQ(hits, 1);
}

TEST_F(AlertLayerTest, LaterDialogIsAskedFirstAndEarlierOneGetsTouchesBack) {
    int hits = 0;
    AddBackgroundButton(scene(), winSize(), &hits);
    AlertLayer* first = show(AlertLayer::create("一", 1, &delegate, ALERT_OK, 0));
    // Both dialogs have the same z, so only the order in which they were added decides which one
    // is on top.
    AlertLayer* second = show(AlertLayer::create("二", 2, &delegate, ALERT_OK, 0));
    // Both OK buttons lie on the same spot; the newer dialog takes the tap.
    ASSERT_EQ(eng::TestDriver::worldCentre(button(first, 0)),
              eng::TestDriver::worldCentre(button(second, 0)));
    driver().tapNode(button(second, 0));
    driver().step();
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"ok 2"});
    // One dialog is still up, so a tap in the corner, away from its button, must not reach the
    // scene yet. The same tap gets through once both are closed.
    driver().tap({5, 5});
    EXPECT_EQ(hits, 0);
    driver().tapNode(button(first, 0));
    driver().step();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"ok 2", "ok 1"}));
    driver().tap({5, 5});
    EXPECT_EQ(hits, 1);
}

TEST_F(AlertLayerTest, MessageBoxRepliesWithOkAndCancelsWithCancel) {
    struct Case {
        int pressed;
        const char* call;
    };
    for (const Case& c :
         {Case{AlertLayer::kButtonOk, "ok 27"}, Case{AlertLayer::kButtonCancel, "cancel 27"}}) {
        delegate.calls.clear();
        AlertLayer* alert = show(AlertLayer::CreateMsgBox("小明", "晚上好", 27, &delegate));
        // Cancel has tag 1 and OK has tag 0, so this list again means Cancel on the left.
        EXPECT_EQ(buttonTags(alert), (std::vector<int>{1, 0}));
        eng::Node* box = alert->getChildByTag(AlertLayer::kTagBox);
        ASSERT_EQ(box->getChildrenCount(), 2u);
        // The children are found by index, so the order in which the box receives them matters:
        // the first sits 20 points below the top edge, the second 10 points above the middle.
        EXPECT_EQ(box->getChildren()[0]->getPosition(),
                  eng::Vec2(fake::kMessageW / 2, fake::kMessageH - 20));
        EXPECT_EQ(box->getChildren()[1]->getPosition(),
                  eng::Vec2(fake::kMessageW / 2, fake::kMessageH / 2 + 10));
        // The same rule as for a notice's buttons, but with the reply button's height and a margin
        // of 10 points instead of 20.
        EXPECT_NEAR(eng::TestDriver::worldCentre(button(alert, 0)).y - fake::kReplyH / 2.0f,
                    winSize().height / 2 - fake::kMessageH / 2.0f + 10, 0.01);
        driver().tapNode(button(alert, c.pressed));
        driver().step();
        EXPECT_EQ(delegate.calls, std::vector<std::string>{c.call});
    }
}

TEST_F(AlertLayerTest, AvatarChoiceGirlIsOkBoyIsCancel) {
    struct Case {
        int pressed;
        const char* call;
        float dy;
    };
    for (const Case& c : {Case{0, "ok 1", 38}, Case{1, "cancel 1", -33}}) {
        delegate.calls.clear();
        AlertLayer* alert = show(AlertLayer::CreateSelSex({86, 403}, 1, &delegate));
        // The box goes to the point the caller passes instead of the middle of the window.
        EXPECT_EQ(alert->getChildByTag(AlertLayer::kTagBox)->getPosition(), eng::Vec2(86, 403));
        eng::Node* head = button(alert, c.pressed);
        EXPECT_EQ(head->getPosition(), eng::Vec2(0, c.dy));
        EXPECT_FLOAT_EQ(head->getScale(), 0.85f);
        // The menu shares the box's centre, so a head's offset adds straight to 403: the OK head
        // is at 441 and the Cancel head at 370.
        EXPECT_NEAR(eng::TestDriver::worldCentre(head).y, 403 + c.dy, 0.01);
        driver().tapNode(head);
        driver().step();
        EXPECT_EQ(delegate.calls, std::vector<std::string>{c.call});
    }
}

TEST_F(AlertLayerTest, PictureMessageRunsOnePointThreeSecondsThenOk) {
    AlertLayer* alert = show(AlertLayer::CreateMsg("Ans_Right.png", 32, &delegate));
    EXPECT_EQ(alert->getChildByTag(AlertLayer::kTagDimmer), nullptr);
    // The picture is the only child: there is no box and no menu, so nothing can be pressed and
    // only time ends this dialog.
    ASSERT_EQ(alert->getChildrenCount(), 1u);
    eng::Node* picture = alert->getChildren()[0];
    EXPECT_EQ(picture->getPosition(), eng::Vec2(winSize().width / 2, winSize().height / 2 + 30));
    driver().stepSeconds(0.3);
    EXPECT_NEAR(picture->getScale(), 1.0, 1e-4);
    // The picture reaches full size before it is fully opaque: with the scale already at 1, the
    // fade-in is still going on.
    EXPECT_EQ(picture->getOpacity() < 255, true);
    driver().stepSeconds(0.95);  // 1.275 s since it was shown
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(picture->getOpacity(), 255);
    // Brings the time to 1.325 s, just past the 1.3 s at which the dialog reports OK by itself and
    // closes.
    driver().stepSeconds(0.05);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"ok 32"});
    EXPECT_TRUE(delegate.attachedDuringCall);
    EXPECT_EQ(scene()->getChildByTag(32), nullptr);
}

TEST_F(AlertLayerTest, CountdownBannerTextDependsOnTheLevel) {
    struct Case {
        int level;
        const char* text;
    };
    // Levels are counted from 0 but shown from 1, so level 5 reads "第6关". Level -1 stands for the
    // tutorial and gets a text without a number.
    for (const Case& c : {Case{-1, "新手引导"}, Case{0, "第1关"}, Case{5, "第6关"}}) {
        AlertLayer* alert = show(AlertLayer::CreateCountdown(c.level, 40, &delegate));
        eng::Label* banner = nullptr;
        for (eng::Node* child : alert->getChildren()) {
            if (auto* label = dynamic_cast<eng::Label*>(child)) banner = label;
        }
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getString(), c.text);
        // The tag doubles as the stage counter: 2 while the text shows, then 1 for Ready and 0 for
        // GO, as the next test follows it.
        EXPECT_EQ(banner->getTag(), 2);
        alert->removeFromParent();
    }
}

TEST_F(AlertLayerTest, CountdownShowsReadyThenGoAndEndsInOkAfterFourSeconds) {
    // Empties the record of sounds so that the one found after showing the dialog can only be the
    // countdown's own.
    takeSounds();
    AlertLayer* alert = show(AlertLayer::CreateCountdown(2, 41, &delegate));
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Data/countdown.mp3"});
    eng::Label* banner = nullptr;
    for (eng::Node* child : alert->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) banner = label;
    }
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getString(), "第3关");
    EXPECT_FLOAT_EQ(banner->getScale(), 2);

    driver().stepSeconds(1.0);
    EXPECT_EQ(banner->getTag(), 1);
    // The banner label stays as the carrier for the whole countdown: its text is emptied and the
    // picture is added as its child.
    EXPECT_EQ(banner->getString(), "");
    auto* ready =
        dynamic_cast<eng::Sprite*>(banner->getChildByTag(AlertLayer::kTagCountdownPicture));
    ASSERT_NE(ready, nullptr);
    // A sprite does not tell its file name here, so the two pictures are told apart by size, 200
    // points wide against 160.
    EXPECT_EQ(ready->getContentSize(), eng::Size(200, 80));  // "Ready.png"

    driver().stepSeconds(1.0);
    EXPECT_EQ(banner->getTag(), 0);
    auto* go = dynamic_cast<eng::Sprite*>(banner->getChildByTag(AlertLayer::kTagCountdownPicture));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getContentSize(), eng::Size(160, 80));  // "GO.png"
    // A single child means that the Ready picture was taken away when GO came, although both use
    // the same tag.
    EXPECT_EQ(banner->getChildrenCount(), 1u);

    // With the step in show this makes 3.925 s, still short of the end. The next 0.15 s leads to
    // 4.075 s, past the four seconds.
    driver().stepSeconds(1.9);
    EXPECT_TRUE(delegate.calls.empty());
    driver().stepSeconds(0.15);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"ok 41"});
    EXPECT_EQ(scene()->getChildByTag(41), nullptr);
}

TEST_F(AlertLayerTest, FocusCursorCallsOkThenTheItemsOwnHandler) {
    std::vector<std::string> order;
    // Both handlers write into one list, so the list shows their order and not merely that each
    // was called.
    delegate.onOk = [&order](AlertLayer*) { order.push_back("delegate"); };
    eng::MenuItem* item = eng::MenuItem::create([&order](eng::Ref*) { order.push_back("item"); });
    item->setContentSize(eng::Size(80, 40));
    // With the anchor in the middle and the menu at the origin, the item's position is also its
    // centre in the window. The cursor is compared with that point below.
    item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    item->setPosition(700, 400);
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(0, 0);
    scene()->addChild(menu);

    AlertLayer* alert = show(AlertLayer::CreateFocusCursor(item, "点这里", 50, &delegate));
    eng::Label* hint = nullptr;
    eng::Node* cursor = nullptr;
    for (eng::Node* child : alert->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) hint = label;
        // The cursor is itself a menu item, tagged 2, in a menu that belongs to the dialog.
        if (auto* m = dynamic_cast<eng::Menu*>(child)) cursor = m->getChildByTag(2);
    }
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(cursor, nullptr);
    // The item is in the upper half, so the hint goes to the lower one.
    EXPECT_EQ(hint->getPosition(), eng::Vec2(winSize().width / 2, winSize().height * 0.25f));
    EXPECT_EQ(eng::TestDriver::worldCentre(cursor), eng::Vec2(700, 400));

    driver().tap({100, 100});  // elsewhere: blocked, nothing happens
    EXPECT_TRUE(order.empty());
    // The tap goes to the cursor lying over the item. The dialog then calls the item's handler
    // itself, after the delegate and only once.
    driver().tapNode(cursor);
    driver().step();
    EXPECT_EQ(order, (std::vector<std::string>{"delegate", "item"}));
    EXPECT_EQ(scene()->getChildByTag(50), nullptr);
}

TEST_F(AlertLayerTest, FocusCursorHintGoesToTheUpperHalfForALowItem) {
    eng::MenuItem* item = eng::MenuItem::create([](eng::Ref*) {});
    // A height of 100 is in the lower half of the window, the opposite case to the test above, so
    // the hint is expected at three quarters of the height.
    item->setPosition(200, 100);
    AlertLayer* alert = show(AlertLayer::CreateFocusCursor(item, "提示", 51, &delegate));
    for (eng::Node* child : alert->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) {
            EXPECT_EQ(label->getPosition().y, winSize().height * 0.75f);
        }
    }
}

TEST_F(AlertLayerTest, BusyIndicatorDimsSpinsAndBlocksUntilRemoved) {
    int hits = 0;
    AddBackgroundButton(scene(), winSize(), &hits);
    AlertLayer* busy = AlertLayer::CreateWaitting(6, "");
    // Added by hand instead of through show: the tag is given here, and the shade must be looked
    // at before any frame has run.
    scene()->addChild(busy, 1, 10);
    EXPECT_EQ(busy->getTag(), 10);
    EXPECT_EQ(busy->getUserInt(), 0);  // the tag only, no user data
    eng::Node* shade = busy->getChildByTag(AlertLayer::kTagDimmer);
    eng::Node* spinner = busy->getChildByTag(AlertLayer::kTagBox);
    // The shade starts out clear and is at its full 160 within a tenth of a second.
    EXPECT_EQ(shade->getOpacity(), 0);
    driver().stepSeconds(0.1);
    EXPECT_EQ(shade->getOpacity(), 160);
    const float angle = spinner->getRotation();
    driver().stepSeconds(0.5);
    // 100 degrees in half a second is 200 degrees a second. Measuring from a stored angle leaves
    // out the turn made during the fade-in.
    EXPECT_NEAR(spinner->getRotation() - angle, 100, 0.5);
    driver().tap({427, 240});
    EXPECT_EQ(hits, 0);
    scene()->removeChildByTag(10);
    driver().step();
    driver().tap({427, 240});
    EXPECT_EQ(hits, 1);
}

TEST_F(AlertLayerTest, TextInputIsNarrowUpTo63CharactersAndWideFrom64) {
    struct Case {
        int maxLength;
        float boxScaleX;
        float fieldWidth;
    };
    // The two lengths lie on either side of the switch. From 64 on the box is stretched to twice
    // its width and the field grows from 275 to 550 points, while its height stays at 35.
    for (const Case& c : {Case{63, 1, 275}, Case{64, 2, 550}}) {
        AlertLayer* alert =
            show(AlertLayer::CreateEditString("小红", 25, &delegate, c.maxLength, true));
        EXPECT_FLOAT_EQ(alert->getChildByTag(AlertLayer::kTagBox)->getScaleX(), c.boxScaleX);
        auto* field = dynamic_cast<eng::EditBox*>(alert->getChildByTag(AlertLayer::kTagEditBox));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getContentSize(), eng::Size(c.fieldWidth, 35));
        EXPECT_EQ(field->getMaxLength(), c.maxLength);
        EXPECT_EQ(field->getPosition(), eng::Vec2(winSize().width / 2, winSize().height / 2 + 15));
        EXPECT_EQ(field->getPlaceHolder(), "请输入信息");
        EXPECT_EQ(field->getInputMode(), eng::EditBoxInputMode::ANY);
        EXPECT_EQ(field->getInputFlag(), eng::EditBoxInputFlag::SENSITIVE);
        alert->removeFromParent();
    }
}

TEST_F(AlertLayerTest, TextInputSendLetsTheDelegateReadTheFieldBeforeClosing) {
    // A starting value that no field would give, so a delegate that is never called cannot pass
    // for one that read an empty text.
    std::string read = "unset";
    // Runs inside the OK call, while the dialog still has its children. That is the moment at
    // which a delegate can fetch what was typed.
    delegate.onOk = [&read](AlertLayer* alert) {
        read = eng::TestText::editBoxText(
            dynamic_cast<eng::EditBox*>(alert->getChildByTag(AlertLayer::kTagEditBox)));
    };
    AlertLayer* alert = show(AlertLayer::CreateEditString("小红", 25, &delegate, 64, true));
    EXPECT_EQ(buttonTags(alert),
              (std::vector<int>{AlertLayer::kButtonCancel, AlertLayer::kButtonOk}));
    // The field inside the modal dialog still takes the tap that starts typing.
    ASSERT_TRUE(driver().tapNode(alert->getChildByTag(AlertLayer::kTagEditBox)));
    driver().typeText("晚上见");
    driver().tapNode(button(alert, AlertLayer::kButtonOk));
    driver().step();
    EXPECT_EQ(read, "晚上见");
    EXPECT_EQ(scene()->getChildByTag(25), nullptr);

    // Without Cancel only Send is offered, and an empty text still reaches the delegate.
    alert = show(AlertLayer::CreateEditString("小红", 26, &delegate, 20, false));
    EXPECT_EQ(buttonTags(alert), std::vector<int>{AlertLayer::kButtonOk});
    driver().tapNode(button(alert, AlertLayer::kButtonOk));
    driver().step();
    // The variable still held the first dialog's text, so an empty string proves that the second
    // Send called the delegate again.
    EXPECT_EQ(read, "");
}

}  // namespace
