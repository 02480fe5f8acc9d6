#pragma once
// Receiver of typed text (edit boxes). The director hands text events of the window (and the
// test driver's typed text) to the one target set with Director::setTextInputTarget.

#include <string>

namespace eng {

class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    // Committed UTF-8 text (one or more characters).
    virtual void insertText(const std::string& utf8) = 0;
    // The text being composed by an input method, not yet committed ("" when it ends).
    virtual void setComposition(const std::string& utf8) { (void)utf8; }
    virtual void deleteBackward() = 0;
    // Enter / Return.
    virtual void returnPressed() {}
};

}  // namespace eng
