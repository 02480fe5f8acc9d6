/*
 * Checks an EditBox from tap to finished text: starting and ending input, length limits, character
 * filters, and what its label shows. The fixture puts one box on a running scene and a Recorder as
 * its delegate. Text arrives either from TestText straight into the box or by a tap followed by
 * driver.typeText, which goes through the Director's text input target. The stored text and the
 * shown text are checked apart, since placeholder, dots and composition exist in the label alone.
 */
#include "engine/EditBox.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/EditBoxDelegate.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "engine/TestText.h"
#include "engine/TextLayout.h"

namespace {

// Writes each delegate call down as a string in one list, so a single comparison checks the calls,
// their order and the text passed.
class Recorder : public eng::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(eng::EditBox*) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(eng::EditBox*) override { calls.push_back("ended"); }
    void editBoxTextChanged(eng::EditBox*, const std::string& text) override {
        calls.push_back("changed:" + text);
    }
    void editBoxReturn(eng::EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Scene* scene = eng::Scene::create();
        box = eng::EditBox::create(eng::Size(380, 35), nullptr);
        // At 380 × 35 the box covers x 237 to 617 and y 339.5 to 374.5. Taps in the tests rely on
        // this: (427, 357) hits and (50, 50) misses.
        box->setPosition(427, 357);  // centred there
        box->setPlaceHolder("输入好友名称");
        box->setDelegate(&recorder);
        scene->addChild(box);
        driver.runScene(scene);
        // The scene enters with this step; before it the box could not be tapped.
        driver.step();
    }

    eng::TestDriver driver;
    eng::EditBox* box = nullptr;
    Recorder recorder;
};

TEST_F(EditBoxTest, MaximumLengthCountsCharactersNotBytes) {
    struct Case {
        // A limit of 0 means none. Over the limit the start of the text is kept: "a好b友" at 3 keeps
        // "a好b", which is five bytes in UTF-8.
        int max;
        std::string typed, kept;
    } cases[] = {
        {16, "好友名称", "好友名称"},
        {4, "等待对方确认", "等待对方"},
        {3, "a好b友", "a好b"},
        {0, "没有上限的一段文字", "没有上限的一段文字"},
    };
    for (const auto& c : cases) {
        // Emptied first, so that text from the previous case does not use up the new limit.
        box->setText("");
        box->setMaxLength(c.max);
        eng::TestText::typeInto(box, c.typed);
        EXPECT_EQ(eng::TestText::editBoxText(box), c.kept) << c.max;
        // Typing more at the limit adds nothing.
        if (c.max > 0 && eng::TextLayout::codePointCount(c.kept) == size_t(c.max)) {
            // Reached for the limits 4 and 3; the case with 16 still has room and the one with 0
            // has no limit.
            eng::TestText::typeInto(box, "多");
            EXPECT_EQ(box->getText(), c.kept);
        }
    }
    // setText obeys the limit too.
    box->setMaxLength(2);
    box->setText("三个字");
    EXPECT_EQ(box->getText(), "三个");
}

TEST_F(EditBoxTest, TapStartsTypingBackspaceDeletesACharacterEnterEnds) {
    EXPECT_TRUE(driver.tap(eng::Vec2(427, 357)));
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(eng::Director::getInstance()->getTextInputTarget(), box);
    driver.typeText("好友A");
    // The first call removes "A", one byte, and the second "友", three bytes in UTF-8.
    box->deleteBackward();
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "好");
    box->returnPressed();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(eng::Director::getInstance()->getTextInputTarget(), nullptr);
    // Typed text arrives as one change, however many characters it has, and each report carries
    // the whole text. The return is reported before the end of editing.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"began", "changed:好友A", "changed:好友",
                                                        "changed:好", "return", "ended"}));
}

TEST_F(EditBoxTest, InputModeDropsCharactersThatDoNotFit) {
    // Unfitting characters are left out one by one and the rest is kept. For DECIMAL that depends
    // on what came before: the first point of "1.5.2" stays and the second goes.
    struct Case {
        eng::EditBoxInputMode mode;
        std::string typed, kept;
    } cases[] = {
        {eng::EditBoxInputMode::NUMERIC, "12a3", "123"},
        {eng::EditBoxInputMode::DECIMAL, "1.5.2", "1.52"},
        {eng::EditBoxInputMode::SINGLE_LINE, "a\nb", "ab"},
        {eng::EditBoxInputMode::ANY, "a\nb", "a\nb"},
        {eng::EditBoxInputMode::EMAIL_ADDRESS, "a b@c", "ab@c"},
    };
    for (const auto& c : cases) {
        box->setText("");
        box->setInputMode(c.mode);
        eng::TestText::typeInto(box, c.typed);
        EXPECT_EQ(box->getText(), c.kept) << c.typed;
    }
}

TEST_F(EditBoxTest, DisabledBoxIgnoresTapsAndPlaceholderShowsWhenEmpty) {
    EXPECT_EQ(eng::TestText::labelText(box), "输入好友名称");
    box->setEnabled(false);
    // False means that nothing took the touch, so a disabled box lets it pass.
    EXPECT_FALSE(driver.tap(eng::Vec2(427, 357)));
    EXPECT_FALSE(box->isEditing());
    box->setEnabled(true);
    driver.tap(eng::Vec2(427, 357));
    driver.typeText("小明");
    EXPECT_EQ(eng::TestText::labelText(box), "小明");
    // A tap elsewhere ends the typing.
    driver.tap(eng::Vec2(50, 50));
    EXPECT_FALSE(box->isEditing());
}

TEST_F(EditBoxTest, PasswordShowsDotsAndCompositionIsNotText) {
    box->setInputFlag(eng::EditBoxInputFlag::PASSWORD);
    eng::TestText::typeInto(box, "密码1");
    EXPECT_EQ(box->getText(), "密码1");
    // One dot for each character: "密码1" is three characters but seven bytes.
    EXPECT_EQ(eng::TestText::labelText(box), "●●●");
    box->setComposition("ni");
    EXPECT_EQ(box->getText(), "密码1");
    // Composing text is shown as it is, after the dots, and stays out of getText.
    EXPECT_EQ(eng::TestText::labelText(box), "●●●ni");
    box->deleteBackward();  // belongs to the input method while it composes
    EXPECT_EQ(box->getText(), "密码1");
}

}  // namespace
