/*
 * Drives menus with simulated touches and checks which item reacts, how it looks meanwhile and who
 * receives the touch. The fixture builds a scene holding a layer, the layer holding a menu, and
 * the menu holding two box items. The layer is the target of the items' handlers and also a touch
 * listener of its own, so its two counters tell whether the menu took a touch or let it through.
 */
#include "engine/Menu.h"

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"

namespace {

// A scene layer that counts presses through a member handler, as the game's scenes do.
class PressCounter : public eng::Layer {
public:
    // Until a parent adds the layer, the autorelease pool holds its only reference, so it has to
    // be attached before the pool next drains.
    static PressCounter* create() {
        PressCounter* layer = new PressCounter();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // The sender is the item that was activated. The tests compare it by pointer with the item
    // they pressed.
    void menuCallbackPress(eng::Ref* sender) {
        ++presses;
        lastSender = sender;
    }
    // Claims every touch that reaches it (at priority 0).
    bool onTouchBegan(eng::Touch*) override {
        ++touchesSeen;
        return true;
    }
    int presses = 0;
    int touchesSeen = 0;
    eng::Ref* lastSender = nullptr;
};

// An item of a known size that needs no picture.
eng::MenuItem* boxItem(eng::Ref* target, eng::MenuHandler handler, float x, float y) {
    // The content size is the area that reacts to touches. It is centred on the position, so an
    // item at (200, 100) covers x 150…250 and y 75…125.
    eng::MenuItem* item = eng::MenuItem::create(target, handler);
    item->setContentSize(eng::Size(100, 50));
    item->setPosition(x, y);
    return item;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Scene* scene = eng::Scene::create();
        layer = PressCounter::create();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        menu = eng::Menu::create();
        // With the menu at the origin, item positions serve directly as touch positions.
        menu->setPosition(0, 0);
        first = boxItem(layer, MENU_HANDLER(PressCounter::menuCallbackPress), 200, 100);
        second = boxItem(layer, MENU_HANDLER(PressCounter::menuCallbackPress), 400, 100);
        menu->addChild(first);
        menu->addChild(second);
        layer->addChild(menu);
        driver.runScene(scene);
        // One frame passes so that the scene is running before a test sends its first touch.
        driver.step();
    }

    eng::TestDriver driver;
    PressCounter* layer = nullptr;
    eng::Menu* menu = nullptr;
    eng::MenuItem* first = nullptr;
    eng::MenuItem* second = nullptr;
};

TEST_F(MenuTest, TapCallsTheTargetWithThePressedItem) {
    EXPECT_TRUE(driver.tap(eng::Vec2(200, 100)));
    EXPECT_EQ(layer->presses, 1);
    EXPECT_EQ(layer->lastSender, first);
    // This point is 30 right of and 20 above the centre of the second item, still within its half
    // size of 50 × 25.
    driver.tap(eng::Vec2(430, 120));
    EXPECT_EQ(layer->lastSender, second);
}

TEST_F(MenuTest, DisabledItemOrMenuNeitherHighlightsNorCalls) {
    first->setEnabled(false);
    // Press and release are sent apart here because the highlight can only be checked between
    // them.
    driver.touchDown(eng::Vec2(200, 100));
    EXPECT_FALSE(first->isSelected());
    driver.touchUp(eng::Vec2(200, 100));
    EXPECT_EQ(layer->presses, 0);

    first->setEnabled(true);
    driver.tap(eng::Vec2(200, 100));
    EXPECT_EQ(layer->presses, 1);

    menu->setEnabled(false);
    driver.tap(eng::Vec2(200, 100));
    EXPECT_EQ(layer->presses, 1);
    menu->setEnabled(true);
    driver.tap(eng::Vec2(200, 100));
    EXPECT_EQ(layer->presses, 2);
}

TEST_F(MenuTest, MenuAtMinus128SwallowsItsTouchesAndPassesTheRest) {
    // The layer registered first at priority 0; the menu is asked first all the same.
    driver.tap(eng::Vec2(200, 100));
    EXPECT_EQ(layer->presses, 1);
    EXPECT_EQ(layer->touchesSeen, 0);
    // Off every item the menu claims nothing and the layer gets the touch.
    driver.tap(eng::Vec2(600, 400));
    EXPECT_EQ(layer->touchesSeen, 1);
    // A hidden menu claims nothing either.
    menu->setVisible(false);
    driver.tap(eng::Vec2(200, 100));
    EXPECT_EQ(layer->presses, 1);
    // The same point pressed an item at the start of the test. Now the touch reaches the layer,
    // which raises its count from 1 to 2.
    EXPECT_EQ(layer->touchesSeen, 2);
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndReleaseActivatesTheItemUnderIt) {
    driver.touchDown(eng::Vec2(200, 100));
    EXPECT_TRUE(first->isSelected());
    // The finger never lifts: the menu follows the touch it claimed on press and moves the
    // highlight from item to item.
    driver.touchMove(eng::Vec2(400, 100));
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    driver.touchUp(eng::Vec2(400, 100));
    EXPECT_EQ(layer->presses, 1);
    EXPECT_EQ(layer->lastSender, second);
    EXPECT_FALSE(second->isSelected());

    // Dragged off every item and released: nothing is called.
    driver.touchDown(eng::Vec2(200, 100));
    driver.touchMove(eng::Vec2(300, 300));
    driver.touchUp(eng::Vec2(300, 300));
    // The count is still the 1 from the first drag, and no highlighted item is left to activate.
    EXPECT_EQ(layer->presses, 1);
}

TEST_F(MenuTest, HandlerMayRemoveItsOwnMenu) {
    // The handler detaches the menu while that menu is still dealing with the release, so menu and
    // item must stay alive until the call returns. The cast holds because the sender is the menu
    // item, which is a node.
    eng::MenuItem* closer = eng::MenuItem::create([this](eng::Ref* sender) {
        static_cast<eng::Node*>(sender)->getParent()->removeFromParent(true);
        ++layer->presses;
    });
    closer->setContentSize(eng::Size(50, 50));
    closer->setPosition(600, 300);
    menu->addChild(closer);
    driver.tap(eng::Vec2(600, 300));
    driver.step();
    EXPECT_EQ(layer->presses, 1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // Both fixture items left the tree with their menu, so the test taps where the first one stood
    // instead of using its pointer.
    driver.tap(eng::Vec2(200, 100));
    EXPECT_EQ(layer->presses, 1);
}

TEST_F(MenuTest, AlignsItemsInARowAroundTheOrigin) {
    menu->alignItemsHorizontallyWithPadding(60);
    // Two widths of 100 and a gap of 60 make a row of 260, from -130 to 130. The item centres then
    // lie at -130 + 50 = -80 and 130 - 50 = 80.
    EXPECT_FLOAT_EQ(first->getPositionX(), -80);
    EXPECT_FLOAT_EQ(second->getPositionX(), 80);
    EXPECT_FLOAT_EQ(first->getPositionY(), 0);
    menu->alignItemsVertically(10);
    // Two heights of 50 and a gap of 10 make a column of 110, from 55 down to -55. The first item
    // goes on top, with its centre at 55 - 25 = 30.
    EXPECT_FLOAT_EQ(first->getPositionY(), 30);
    EXPECT_FLOAT_EQ(second->getPositionY(), -30);
}

TEST_F(MenuTest, LabelItemZoomsWhilePressedAndTintsItsContent) {
    eng::Label* caption = eng::Label::create("开始", "GillSans-Bold", 36);
    caption->setColor(eng::Color3B(48, 181, 238));
    eng::MenuItemLabel* button =
        eng::MenuItemLabel::create(caption, layer, MENU_HANDLER(PressCounter::menuCallbackPress));
    button->setPosition(600, 300);
    button->setPressedColor(eng::Color3B(255, 255, 0));
    menu->addChild(button);

    driver.touchDown(eng::Vec2(600, 300));
    // The zoom takes time, so frames have to pass before the scale is compared. After 0.2 seconds
    // it must have reached 1.2.
    driver.stepSeconds(0.2);
    EXPECT_NEAR(button->getScale(), 1.2f, 1e-4);
    EXPECT_EQ(caption->getColor(), eng::Color3B(255, 255, 0));
    EXPECT_EQ(layer->presses, 0);
    driver.touchUp(eng::Vec2(600, 300));
    EXPECT_EQ(layer->presses, 1);
    EXPECT_EQ(layer->lastSender, button);
    // No time is stepped between the release and this check: scale and colour have to be back as
    // soon as the button is let go.
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(caption->getColor(), eng::Color3B(48, 181, 238));

    button->setEnabled(false);
    // Disabling greys the caption, yet its own colour must be remembered, because enabling the
    // button brings it back below.
    EXPECT_EQ(caption->getColor(), eng::Color3B(126, 126, 126));
    driver.touchDown(eng::Vec2(600, 300));
    driver.stepSeconds(0.2);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    driver.touchUp(eng::Vec2(600, 300));
    EXPECT_EQ(layer->presses, 1);
    button->setEnabled(true);
    EXPECT_EQ(caption->getColor(), eng::Color3B(48, 181, 238));
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState) {
    eng::Node* normal = eng::Node::create();
    eng::Node* pressed = eng::Node::create();
    eng::Node* disabled = eng::Node::create();
    normal->setContentSize(eng::Size(80, 40));
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, disabled);
    EXPECT_EQ(item->getContentSize(), eng::Size(80, 40));
    // Disabled wins over selected: the last two rows expect the disabled image whether or not the
    // item is selected.
    struct Case {
        bool enabled, selected;
        eng::Node* shown;
    } cases[] = {
        {true, false, normal},
        {true, true, pressed},
        {false, false, disabled},
        {false, true, disabled},
    };
    for (const auto& c : cases) {
        item->setEnabled(c.enabled);
        c.selected ? item->selected() : item->unselected();
        // All three images are checked for each state, so showing the right one without hiding the
        // others would fail.
        for (eng::Node* image : {normal, pressed, disabled}) {
            EXPECT_EQ(image->isVisible(), image == c.shown) << c.enabled << c.selected;
        }
    }
    // An empty image item takes its size from the normal image set later.
    eng::MenuItemImage* empty = eng::MenuItemImage::create();
    EXPECT_EQ(empty->getContentSize(), eng::Size());
}

}  // namespace
