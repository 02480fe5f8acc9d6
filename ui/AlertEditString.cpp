// The one-line text input dialog.
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/MenuItemLabel.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "ui/AlertLayer.h"
#include "ui/AlertStyle.h"

namespace {
// Longer messages get a box and a field of twice the width.
constexpr int kNarrowMaxLength = 63;
const eng::Color3B& kTitleColor = look::kBrown;
const eng::Color3B& kWhite = look::kWhite;
}  // namespace

AlertLayer* AlertLayer::CreateEditString(const std::string& title, int tag, AlertDelegate* delegate,
                                         int maxLength, bool withCancel) {
    AlertLayer* dialog = makeDialog();
    dialog->delegate_ = delegate;
    dialog->setDialogTag(tag);
    // A limit of 63 keeps the field 275 wide, and 64 is the first to give 550.
    const bool wide = maxLength > kNarrowMaxLength;

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    dialog->addDimmer();
    eng::Sprite* box = dialog->addCentredBox("FD_Confirm_Box.png");
    // Only the picture is stretched. Its content size stays as loaded and its height is not
    // scaled, so addButtonRow, which reads the content height, places the row alike for both
    // widths.
    if (wide) box->setScaleX(2);

    eng::Label* titleLabel = eng::Label::create(title, alert::kFont, alert::kTextSize);
    titleLabel->setPosition(win.width / 2, win.height / 2 + 50);
    titleLabel->setColor(kTitleColor);
    dialog->addChild(titleLabel);

    eng::EditBox* field = eng::EditBox::create(eng::Size(wide ? 550.0f : 275.0f, 35.0f),
                                               eng::Scale9Sprite::create("Message_Box01.png"));
    field->setFont(look::kFont, field->getFontSize());
    field->setColor(kWhite);
    field->setFontColor(kWhite);
    field->setMaxLength(maxLength);
    field->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    field->setPlaceHolder("请输入信息");
    field->setPosition(win.width / 2, win.height / 2 + 15);
    field->setInputMode(eng::EditBoxInputMode::ANY);
    field->setInputFlag(eng::EditBoxInputFlag::SENSITIVE);
    // The receiver is a member of the dialog itself, so it needs no owner of its own and lives as
    // long as the dialog does.
    field->setDelegate(&dialog->fieldReturnSends_);
    // onEnter finds the field by this tag to start editing, so it must be a direct child of the
    // dialog.
    dialog->addChild(field, 0, kTagEditBox);

    eng::MenuItemLabel* send = dialog->makeButton("Button_Send.png", kButtonOk);
    // Without Cancel this stays null and the row holds Send alone. The back key then finds no
    // button to press.
    eng::MenuItemLabel* cancel =
        withCancel ? dialog->makeButton("Button_Cancel.png", kButtonCancel) : nullptr;
    dialog->addButtonRow(cancel, send, box, send->getContentSize().height, 20);
    return dialog;
}
