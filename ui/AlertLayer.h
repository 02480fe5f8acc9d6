// AlertLayer: the game's one modal dialog. A scene makes one through a factory, adds it on
// top of itself and is told through its AlertDelegate when a button (or the end of a timed
// dialog) closes it. While on screen the dialog swallows every touch its own buttons do not
// take, so nothing beneath it reacts; with two dialogs the newer one is asked first.
//
// Ownership: factories return autoreleased dialogs; the parent they are added to owns them.
// A dialog removes itself after any button press and at the end of the picture message and
// the countdown; ALERT_NONE notices and the busy indicator stay until their owner removes
// them (by tag). The delegate is not owned and must outlive the dialog. A dialog without a
// delegate still closes on a press, calling nothing.
//
// Keys: a dialog with a row of buttons presses OK on Enter. Escape (the back key) presses
// Cancel where the scene beneath does not listen to the back key itself, or always when the
// dialog is set to take it (the host's dialogs over the game); where the scene defines the
// back key, it keeps it. While on screen a dialog takes Enter, so nothing beneath reacts.
//
// Tags: the dialog's tag and its integer user data are the tag given to the factory (the busy
// indicator sets the tag only). Children: 1000 dimming layer, 1001 box picture, 1002 button
// menu, 2001 edit box of the text input, 100 countdown picture (a child of the countdown
// label). Button tags: 0 OK, 1 Cancel, 2 tutorial pointer.
#pragma once

#include <string>
#include <vector>

#include "engine/EditBoxDelegate.h"
#include "engine/Layer.h"
#include "engine/TextAlignment.h"
#include "ui/AlertDelegate.h"
#include "ui/AlertType.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class MenuItemLabel;
class Node;
class Sprite;
}  // namespace eng

class AlertLayer : public eng::Layer, public AlertDelegate {
    // Enter in the input dialog's field presses Send.
    class FieldReturnSends : public eng::EditBoxDelegate {
    public:
        explicit FieldReturnSends(AlertLayer* dialog) : dialog_(dialog) {}
        void editBoxReturn(eng::EditBox* box) override;

    private:
        AlertLayer* dialog_;
    };

public:
    static constexpr int kTagDimmer = 1000;
    static constexpr int kTagBox = 1001;
    static constexpr int kTagMenu = 1002;
    static constexpr int kTagEditBox = 2001;
    static constexpr int kTagFocusHint = 1003;  // the hint label of a tutorial pointer
    static constexpr int kTagCountdownPicture = 100;

    static constexpr int kButtonOk = 0;
    static constexpr int kButtonCancel = 1;
    static constexpr int kButtonFocus = 2;

    // Text notice in "Notice_Box.png" with the buttons of `type`; the text wraps to the box
    // and shrinks to fit. Alignment 0 left, 1 centre, 2 right. Null when init fails.
    static AlertLayer* create(const std::string& text, int tag, AlertDelegate* delegate,
                              AlertType type, eng::TextHAlignment alignment);
    static AlertLayer* create(const std::string& text, int tag, AlertDelegate* delegate,
                              AlertType type, int alignment);
    // Picture that zooms in, stays a second and closes itself (1.3 s), then onAlertOk.
    static AlertLayer* CreateMsg(const std::string& picture, int tag, AlertDelegate* delegate);
    // Chat message with Reply (onAlertOk) and Cancel (onAlertCancel).
    static AlertLayer* CreateMsgBox(const std::string& title, const std::string& text, int tag,
                                    AlertDelegate* delegate);
    // Avatar choice at `position`: the girl calls onAlertOk, the boy onAlertCancel.
    static AlertLayer* CreateSelSex(const eng::Vec2& position, int tag, AlertDelegate* delegate);
    // One-line input with Send (onAlertOk, which reads child kTagEditBox) and, when asked,
    // Cancel. A maximum length above 63 doubles the width of the box and the field. On the
    // desktop the field takes the keyboard as the dialog opens, and Enter presses Send.
    static AlertLayer* CreateEditString(const std::string& title, int tag, AlertDelegate* delegate,
                                        int maxLength, bool withCancel);
    // Tutorial pointer over `target` (an item of a menu at the origin) with an outlined hint
    // placed where it covers neither the target nor any of `keepClear` (window rectangles:
    // what the hint talks about), as near as that allows to the middle of the other half of
    // the screen. Tapping it calls onAlertOk, then the item's own handler.
    static AlertLayer* CreateFocusCursor(eng::MenuItem* target, const std::string& hint, int tag,
                                         AlertDelegate* delegate,
                                         const std::vector<eng::Rect>& keepClear = {});
    // Level banner ("新手引导" for a negative level, else "第N关" with N = level + 1), then
    // "Ready.png" and "GO.png"; onAlertOk about 4 s after it was made.
    static AlertLayer* CreateCountdown(int level, int tag, AlertDelegate* delegate);
    // Spinning busy indicator over a dimmed screen; `text` is not shown.
    static AlertLayer* CreateWaitting(int tag, const std::string& text);

    using eng::Layer::init;
    // Builds the text notice of create(); always succeeds.
    bool init(const std::string& text, int tag, AlertDelegate* delegate, AlertType type,
              eng::TextHAlignment alignment);

    // Handler of every button: tag 0 onAlertOk, 1 onAlertCancel, 2 onAlertOk and then the
    // pointed item's handler; then the click sound and the dialog closes.
    void alertFunc(eng::Ref* sender);
    // End of the picture message; `sender` is the picture.
    void CallbackMsg(eng::Ref* sender);
    // One step of the countdown; `sender` is the banner label, its tag the steps left.
    void CallbackCountdown(eng::Ref* sender);

    AlertType getType() const { return type_; }
    AlertDelegate* getDelegate() const { return delegate_; }
    const std::string& getText() const { return text_; }

    // Escape presses Cancel whatever the scene does with the back key.
    void setBackKeyCancels(bool cancels) { backKeyCancels_ = cancels; }
    bool keyBackTaken() override;
    bool keyEnterTaken() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onEnter() override;
    void onExit() override;
    ~AlertLayer() override;

    const char* getDescription() const override { return "AlertLayer"; }

private:
    AlertLayer();
    // A new, autoreleased dialog that blocks touches once it enters the scene.
    static AlertLayer* makeDialog();
    void setDialogTag(int tag);
    void addDimmer();
    eng::Sprite* addCentredBox(const char* picture);
    eng::MenuItemLabel* makeButton(const char* picture, int tag);
    // A menu of `first` and `second` (either may be null) side by side, 60 points apart,
    // placed so that buttons `buttonHeight` high have their lower edge `margin` above the
    // box's lower edge.
    eng::Menu* addButtonRow(eng::MenuItem* first, eng::MenuItem* second, const eng::Node* box,
                            float buttonHeight, float margin);
    // A label wrapped to the box width minus 60, shrunk when still wider.
    static eng::Label* makeBoxText(const std::string& text, const eng::Node* box,
                                   eng::TextHAlignment alignment);
    void close();
    // Presses the button of the row with `tag` when it is there and can be pressed.
    void pressButton(int tag);

    AlertType type_ = ALERT_OK_CANCEL;
    AlertDelegate* delegate_ = nullptr;
    std::string text_;
    bool answersKeys_ = false;  // only dialogs with a row of OK / Cancel buttons
    FieldReturnSends fieldReturnSends_{this};
    bool backKeyCancels_ = false;
};
