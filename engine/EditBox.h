#pragma once
// A one-field text input on a nine-slice background. Tapping an enabled box makes it the
// director's text-input target (SDL text input, input methods included): typed text is
// appended, Backspace deletes the last character, Enter ends the typing, and so does a tap
// outside the box; a blinking caret shows where typing goes. The text is UTF-8; the maximum
// length counts characters (code points), not bytes, and text past it is dropped. An empty box
// shows its placeholder.
//
// The box is a node with its anchor at (0.5, 0.5) by default; it takes touches at the menus'
// priority (-128, swallowing) so that it works inside dialogs. The background is a child and
// owned by the box; the delegate is not owned.

#include <string>

#include "engine/Node.h"
#include "engine/TextInputTarget.h"
#include "engine/TouchDelegate.h"

namespace eng {

class EditBoxDelegate;
class Label;
class LayerColor;
class Scale9Sprite;

// What kind of text the box takes; characters that do not fit the mode are dropped.
enum class EditBoxInputMode {
    ANY = 0,            // anything, several lines allowed
    EMAIL_ADDRESS = 1,  // no spaces or line breaks
    NUMERIC = 2,        // digits, sign
    PHONE_NUMBER = 3,   // digits, + - ( ) and spaces
    URL = 4,            // no spaces or line breaks
    DECIMAL = 5,        // digits, sign, one decimal point
    SINGLE_LINE = 6,    // anything but line breaks
};

// How the text is treated. PASSWORD shows a dot per character; the others only ask the
// keyboard for a behaviour and change nothing on the desktop.
enum class EditBoxInputFlag {
    PASSWORD = 0,
    SENSITIVE = 1,  // the keyboard neither learns nor predicts
    INITIAL_CAPS_WORD = 2,
    INITIAL_CAPS_SENTENCE = 3,
    INITIAL_CAPS_ALL_CHARACTERS = 4,
};

class EditBox : public Node, public TouchDelegate, public TextInputTarget {
public:
    static constexpr int kHandlerPriority = -128;

    // A box of `size` design units; the background (may be null) is stretched to it.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);

    const std::string& getText() const { return text_; }
    // Replaces the text (cut to the maximum length); tells no delegate.
    void setText(const std::string& text);

    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolder(const std::string& text);
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }

    // An empty name is the default font; a new box has it, at 0.6 of its height.
    void setFont(const std::string& fontName, float fontSize);
    float getFontSize() const { return fontSize_; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }

    // 0 or less: no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }

    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return inputFlag_; }

    // A disabled box ignores taps and ends any typing in progress.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Starts / ends taking typed text (as a tap would).
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }
    // Text being composed by an input method and not yet committed.
    const std::string& getComposition() const { return composition_; }

    // The background, stretched to the box (may be null). Owned by the box.
    Scale9Sprite* getBackground() const { return background_; }

    // TextInputTarget
    void insertText(const std::string& utf8) override;
    void setComposition(const std::string& utf8) override;
    void deleteBackward() override;
    void returnPressed() override;

    // TouchDelegate
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;

    void setContentSize(const Size& size) override;
    void setColor(const Color3B& color) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer) override;
    const char* getDescription() const override { return "EditBox"; }

protected:
    EditBox() = default;

private:
    bool accepts(unsigned codePoint) const;
    void refreshLabel();
    bool touchInside(const Touch* touch) const;

    Scale9Sprite* background_ = nullptr;
    Label* label_ = nullptr;
    LayerColor* caret_ = nullptr;  // shown, blinking, while typing
    EditBoxDelegate* delegate_ = nullptr;
    std::string text_;
    std::string composition_;
    std::string placeholder_;
    std::string fontName_;  // empty: the default font
    float fontSize_ = 20;
    Color3B fontColor_{255, 255, 255};
    Color3B placeholderColor_{166, 166, 166};
    int maxLength_ = 0;
    EditBoxInputMode inputMode_ = EditBoxInputMode::SINGLE_LINE;
    EditBoxInputFlag inputFlag_ = EditBoxInputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    bool enabled_ = true;
    bool editing_ = false;
    bool registered_ = false;
};

}  // namespace eng
