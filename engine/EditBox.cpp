/*
 * Turns taps and text events into an edited UTF-8 string and shows it with a label and a caret. A
 * tap that begins and ends inside leads to beginEditing, which makes the box the director's text
 * target; insertText, setComposition, deleteBackward and returnPressed then work on it until
 * endEditing. Changes to the text, composition, font or colours end in refreshLabel, the one place
 * that rebuilds what is shown. The flags editing_ and registered_ record whether the director and
 * the touch dispatcher may refer to the box, which the destructor relies on.
 */
#include "engine/EditBox.h"

#include <SDL.h>

#include "engine/Director.h"
#include "engine/EditBoxDelegate.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/TextLayout.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace eng {

namespace {
constexpr float kTextPadding = 6;
const char* const kPasswordDot = "\xE2\x97\x8F";  // U+25CF
// Names the blink schedule so that endEditing can stop it without touching other schedules of the
// node.
const char* const kBlinkKey = "EditBox.caret";
constexpr float kBlinkSeconds = 0.5f;

bool isDigit(unsigned c) {
    return c >= '0' && c <= '9';
}
}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    EditBox* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, background)) {
        // The box has not been autoreleased yet, so a failed init deletes it directly.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// Removes what the director and dispatcher may still hold of the box. The early return also
// matters because getInstance would create a new director if none existed.
EditBox::~EditBox() {
    // A box that left the screen has nothing registered; the director may be gone by then.
    if (!editing_ && !registered_) return;
    Director* director = Director::getInstance();
    if (director->getTextInputTarget() == this) director->setTextInputTarget(nullptr);
    if (registered_) director->getTouchDispatcher()->removeDelegate(this);
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    background_ = background;
    if (background_) addChild(background_, -1);
    // A height of 40 gives a font size of 24; a height of 15 would give 9 and is raised to 12.
    // Without a height the size is 20. A later resize does not recompute it.
    fontSize_ = size.height > 0 ? std::max(12.0f, size.height * 0.6f) : 20.0f;
    label_ = Label::create("", fontName_, fontSize_);
    label_->setAnchorPoint(Vec2(0, 0.5f));
    addChild(label_);
    caret_ = LayerColor::create(Color4B(255, 255, 255, 255), 2, fontSize_);
    caret_->setVisible(false);
    addChild(caret_);
    // Comes last, when the background, label and caret exist, because it stretches and places
    // them.
    setContentSize(size);
    return true;
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (background_) {
        background_->setPreferredSize(size);
        background_->setAnchorPoint(Vec2(0.5f, 0.5f));
        background_->setPosition(size.width / 2, size.height / 2);
    }
    if (label_) refreshLabel();
}

void EditBox::setColor(const Color3B& color) {
    Node::setColor(color);
    if (background_) background_->setColor(color);
}

// Applies the length limit but not the input mode. With a limit of 3, "héllo" becomes "hél", which
// is 4 bytes. The result is built apart from text_ because setMaxLength passes text_ itself by
// reference.
void EditBox::setText(const std::string& text) {
    std::string kept;
    size_t count = 0;
    for (const std::string& piece : TextLayout::codePoints(text)) {
        if (maxLength_ > 0 && count >= static_cast<size_t>(maxLength_)) break;
        kept += piece;
        ++count;
    }
    text_ = kept;
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    fontName_ = fontName;
    fontSize_ = fontSize;
    label_->setFontName(fontName);
    label_->setFontSize(fontSize);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setMaxLength(int characters) {
    maxLength_ = characters;
    // Cuts text that is already too long under the new limit.
    setText(text_);
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
    inputFlag_ = flag;
    refreshLabel();
}

void EditBox::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) endEditing();
}

void EditBox::refreshLabel() {
    std::string shown;
    if (inputFlag_ == EditBoxInputFlag::PASSWORD) {
        // One dot per code point, not per byte: "é1" is 3 bytes but shows 2 dots.
        for (size_t i = TextLayout::codePointCount(text_); i > 0; --i) shown += kPasswordDot;
    } else {
        shown = text_;
    }
    shown += composition_;
    bool empty = shown.empty();
    label_->setString(empty ? placeholder_ : shown);
    label_->setColor(empty ? placeholderColor_ : fontColor_);
    // A text longer than the box shows its end, where the typing happens.
    float room = getContentSize().width - 2 * kTextPadding;
    // Read only after setString, since the width depends on the string just set.
    float width = label_->getContentSize().width;
    // In a box 200 wide there is room for 188. A text 220 wide starts at 6 - 32 = -26 and so ends
    // at 194, one padding before the right edge. A long placeholder is not shifted and shows its
    // start.
    float x = kTextPadding - (width > room && !empty ? width - room : 0);
    label_->setPosition(x, getContentSize().height / 2);
    if (caret_) {
        caret_->setColor(fontColor_);
        caret_->changeWidthAndHeight(2, fontSize_);
        caret_->setPosition(empty ? kTextPadding : x + width + 1,
                            (getContentSize().height - fontSize_) / 2);
    }
}

// Judges one typed code point at a time; only DECIMAL also looks at the text so far.
bool EditBox::accepts(unsigned c) const {
    bool lineBreak = c == '\n' || c == '\r';
    bool control = c < 0x20 || c == 0x7F;
    bool space = c == ' ' || c == '\t';
    switch (inputMode_) {
        case EditBoxInputMode::ANY:
            // Line feed is the one control character let through, so "\r\n" arrives as "\n" and a
            // tab is dropped.
            return c == '\n' || !control;
        case EditBoxInputMode::SINGLE_LINE:
            return !lineBreak && !control;
        case EditBoxInputMode::EMAIL_ADDRESS:
        case EditBoxInputMode::URL:
            return !control && !space;
        case EditBoxInputMode::NUMERIC:
            return isDigit(c) || c == '-' || c == '+';
        case EditBoxInputMode::DECIMAL:
            // insertText extends text_ piece by piece, so the second point of a single insertion
            // is caught too: "1.2.3" typed into an empty box becomes "1.23".
            return isDigit(c) || c == '-' || c == '+' ||
                   (c == '.' && text_.find('.') == std::string::npos);
        case EditBoxInputMode::PHONE_NUMBER:
            return isDigit(c) || c == '+' || c == '-' || c == '(' || c == ')' || c == ' ' ||
                   c == '*' || c == '#';
    }
    return false;
}

void EditBox::insertText(const std::string& utf8) {
    // Committed text takes the place of the composition, which must not be shown beside it.
    composition_.clear();
    std::string before = text_;
    size_t count = TextLayout::codePointCount(text_);
    for (const std::string& piece : TextLayout::codePoints(utf8)) {
        // Reaching the limit ends the loop, while an unfit character is merely skipped and not
        // counted. In NUMERIC mode with a limit of 3, "1a234" in an empty box gives "123".
        if (maxLength_ > 0 && count >= static_cast<size_t>(maxLength_)) break;
        if (!accepts(TextLayout::codePointValue(piece))) continue;
        text_ += piece;
        ++count;
    }
    refreshLabel();
    if (text_ != before && delegate_) delegate_->editBoxTextChanged(this, text_);
}

// The composition is only displayed: it stays out of text_, does not count towards the limit and
// is not reported to the delegate.
void EditBox::setComposition(const std::string& utf8) {
    composition_ = utf8;
    refreshLabel();
}

void EditBox::deleteBackward() {
    // While an input method composes, Backspace belongs to it.
    if (!composition_.empty() || text_.empty()) return;
    std::vector<std::string> pieces = TextLayout::codePoints(text_);
    // Removes the last code point with all its bytes: "aé" shrinks from 3 bytes to 1. The text is
    // not empty here, so pieces has a last element.
    text_.resize(text_.size() - pieces.back().size());
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::returnPressed() {
    // The delegate may close what holds the box (a dialog's Send): it stays alive until done.
    retain();
    if (delegate_) delegate_->editBoxReturn(this);
    // If the delegate took the box off the screen, onExit has already ended the typing and this
    // returns at once.
    endEditing();
    release();
}

void EditBox::beginEditing() {
    if (!enabled_ || editing_) return;
    Director* director = Director::getInstance();
    // The previous box ends first, because its endEditing clears the target and stops SDL text
    // input, which would undo the steps below. The cast gives null when there is no target or it
    // is not an EditBox.
    if (auto* other = dynamic_cast<EditBox*>(director->getTextInputTarget())) other->endEditing();
    editing_ = true;
    director->setTextInputTarget(this);
    // SDL text input belongs to the video subsystem, which may not be running, for instance
    // headless.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    caret_->setVisible(true);
    schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, kBlinkSeconds, kBlinkKey);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!editing_) return;
    // Cleared first, so a nested call, such as one from the delegate, returns at once.
    editing_ = false;
    composition_.clear();
    if (isScheduled(kBlinkKey)) unschedule(kBlinkKey);
    caret_->setVisible(false);
    Director* director = Director::getInstance();
    // When another target has taken over, its text input must go on.
    if (director->getTextInputTarget() == this) {
        director->setTextInputTarget(nullptr);
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    }
    refreshLabel();
    // Told last, when the box is fully out of editing, so the delegate may start it again.
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

bool EditBox::touchInside(const Touch* touch) const {
    // Tested in the box's own coordinates, so the position and scale of its parents are accounted
    // for.
    Vec2 local = convertTouchToNodeSpace(touch);
    return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
}

bool EditBox::onTouchBegan(Touch* touch) {
    bool inside = touchInside(touch);
    // A tap elsewhere ends the typing but is not claimed, so it can still reach what was tapped.
    if (editing_ && !inside) endEditing();
    if (!enabled_ || !inside) return false;
    // The box is registered whether or not it is visible, so a hidden box or ancestor has to be
    // ruled out here.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

void EditBox::onTouchEnded(Touch* touch) {
    // Tested again on release: a finger that slid off the box does not start typing.
    if (touchInside(touch)) beginEditing();
}

void EditBox::onEnter() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kHandlerPriority,
                                                                       true);
    registered_ = true;
    Node::onEnter();
}

void EditBox::onExit() {
    // Leaving the screen ends the typing quietly: the delegate may be leaving too.
    EditBoxDelegate* delegate = delegate_;
    delegate_ = nullptr;
    endEditing();
    // Put back so that a box entering a scene again reports to the same delegate.
    delegate_ = delegate;
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    registered_ = false;
    Node::onExit();
}

void EditBox::visit(Renderer& renderer) {
    if (!isVisible()) return;
    renderer.pushTransform(nodeToParentTransform());
    // The clip is given in the box's coordinates, so it needs the box's transform. That is popped
    // before Node::visit, which places the box itself, while the clip stays on and cuts text that
    // refreshLabel shifted past the left edge.
    renderer.pushClipRect(Rect(0, 0, getContentSize().width, getContentSize().height));
    renderer.popTransform();
    Node::visit(renderer);
    renderer.popClipRect();
}

}  // namespace eng
