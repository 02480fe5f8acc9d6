// The 词书 button and panel (the classic bank and the word books, the player's progress in
// each, choosing one), the 错题本 panel (the chosen book's mistakes of the last 30 days, tap to
// hear, a round of them) and the map's check that a book day still has words to play.
#include <algorithm>
#include <string>
#include <vector>

#include "data/BookShelf.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/WordStudy.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/RenderTexture.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "scenes/GameMainScene.h"
#include "scenes/GameMainSceneLook.h"
#include "scenes/SceneFactory.h"
#include "scenes/SpokenWord.h"
#include "ui/AlertType.h"
#include "ui/TextFit.h"
#include "ui/Widgets.h"

namespace {

// The 词书 button: a pill like the friend rows', at most this big, in the top bar's free
// stretch between the coin count and the switches on the right.
constexpr float kBookButtonWidth = 76;
// AddBookButton also uses this to decide which menu items belong to the top bar.
constexpr float kBookButtonHeight = 42;
constexpr float kTopBarGap = 4;
// Entries on the panels: two columns of pills under the title strip.
constexpr float kColumnX[2] = {195, 565};
// Heights above the picture's lower left corner, top row first. Slot / 2 indexes this array, so
// kBooksPerPage must not exceed the six places that two columns and three rows give.
constexpr float kBookRowY[3] = {196, 122, 48};
// Four rows by two columns: kMistakesPerPage must not exceed eight.
constexpr float kMistakeRowY[4] = {204, 150, 96, 42};
constexpr float kBookScale = 0.86f;
constexpr float kMistakeScaleY = 0.6f;
const eng::Color3B& kTitleColour = look::kBrown;
// This colour is also a switch: AddLine puts a dark chip behind a text drawn in it, and behind no
// other.
const eng::Color3B& kDetailColour = look::kBlue;
// The blue captions on the pale pills read with a dark edge; the blue detail lines lie on a
// dark chip this far wider than their text on each side and half this taller.
constexpr float kDetailOutline = 2;
constexpr float kChipPadding = 6;
const eng::Color3B& kUnavailableColour = look::kGrey;

// May be null; callers test it and then behave as if the classic bank were chosen, or do nothing.
WordStudy* Study() {
    return WordStudy::share();
}

int64_t NowSeconds() {
    return static_cast<int64_t>(GameMainScene::Now());
}

// A pill button like the friend rows, with a text on it.
eng::MenuItemLabel* PillButton(const std::string& text, float width, float height, eng::Ref* target,
                               eng::MenuHandler handler, float fontSize) {
    eng::Scale9Sprite* pill = eng::Scale9Sprite::create("FD_Box.png");
    pill->setPreferredSize(eng::Size(width, height));
    eng::Label* caption = eng::Label::create(text, lobby::kFont, fontSize);
    caption->setColor(kDetailColour);
    caption->setPosition(eng::Vec2(width / 2, height / 2));
    // Leaves 6 free at each side and 3 above and below: on a pill of 120 by 40 the caption gets at
    // most 108 by 34.
    ShrinkToFit(caption, width - 12, height - 6);
    SetOutline(caption, kDetailOutline, look::kBlack);
    pill->addChild(caption, 0, look::kCaptionTag);
    eng::MenuItemLabel* button = eng::MenuItemLabel::create(pill, target, handler);
    button->setPressedColor(look::kGrey);
    return button;
}

// The panel's frame, centred, with its title at the left of the title strip.
eng::MenuItemImage* PanelPicture(eng::Menu* panel, const char* title) {
    eng::MenuItemImage* picture = lobby::CentredPicture("FD_Pannel2.png");
    eng::Label* caption = eng::Label::create(title, lobby::kFont, 26);
    caption->setColor(kTitleColour);
    // The caption is a child of the picture, so this is measured from the picture's lower left
    // corner, not from the window's.
    caption->setPosition(eng::Vec2(90, picture->getContentSize().height - 27));
    picture->addChild(caption);
    panel->addChild(picture);
    return picture;
}

// A label placed on `parent` with its left edge at x and shrunk into `width`.
void AddLine(eng::Node* parent, const std::string& text, float size, const eng::Color3B& colour,
             float x, float y, float width) {
    eng::Label* label = eng::Label::create(text, lobby::kFont, size);
    label->setColor(colour);
    label->setAnchorPoint(eng::Vec2(0, 0.5f));
    label->setPosition(eng::Vec2(x, y));
    ShrinkToFit(label, width);
    if (colour == kDetailColour) {
        // The small blue details sit on a dark chip (the input field's art): an outline as
        // wide as their strokes would drown them.
        const eng::Size shown(label->getContentSize().width * label->getScaleX(),
                              label->getContentSize().height * label->getScaleY());
        eng::Scale9Sprite* chip = eng::Scale9Sprite::create("Message_Box01.png");
        // Measured after the shrinking above, so the chip fits the text as shown: a text 100 wide
        // and 20 high gets a chip of 112 by 26 that starts 6 to the left of x.
        chip->setPreferredSize(
            eng::Size(shown.width + 2 * kChipPadding, shown.height + kChipPadding));
        chip->setAnchorPoint(eng::Vec2(0, 0.5f));
        chip->setPosition(eng::Vec2(x - kChipPadding, y));
        // Added before the label, so that the text is drawn over the chip.
        parent->addChild(chip);
    }
    parent->addChild(label);
}

// The classic bank is answered from the question count and needs no shelf entry. For other ids a
// book missing from the shelf gives an empty line, and an unavailable one gives its reason in
// place of the progress.
std::string ProgressLine(const std::string& id) {
    const BookShelf* shelf = BookShelf::share();
    const BookShelf::Book* book = shelf ? shelf->Find(id) : nullptr;
    if (id == BookShelf::kClassicId) {
        const int count = QusDBase::share() ? QusDBase::share()->GetCount() : 0;
        return lobby::Format("%d题 · 原来的题库", count);
    }
    if (!book) return "";
    if (!book->available) return "不可用：" + book->reason;
    learning::BookProgress progress;
    if (Study()) progress = Study()->Deck().Progress(id);
    return lobby::Format("%u词 · 已学%d · 掌握%d", book->words, progress.seen, progress.mastered);
}

// An id the shelf does not know is shown as it is, so an entry still has a title.
std::string TitleOf(const std::string& id) {
    if (id == BookShelf::kClassicId) return BookShelf::kClassicTitle;
    const BookShelf* shelf = BookShelf::share();
    const BookShelf::Book* book = shelf ? shelf->Find(id) : nullptr;
    return book ? book->title : id;
}

bool IsChosen(const std::string& id) {
    return Study() ? Study()->ChosenBook() == id : id == BookShelf::kClassicId;
}

}  // namespace

// The order matters: LoadBookMenu stores an index into this list in each entry, and
// menuCallbackChooseBook builds the list again to look it up. The classic bank comes first, so it
// is index 0 and the list is not empty even without a shelf. Unavailable books are included.
std::vector<std::string> GameMainScene::PanelBooks() {
    std::vector<std::string> ids{BookShelf::kClassicId};
    if (const BookShelf* shelf = BookShelf::share()) {
        for (const auto& book : shelf->Books()) ids.push_back(book->id);
    }
    return ids;
}

// Measures the items already in `menu`, so the info bar and the buttons on the right must be added
// before this is called. Without them the stretch runs from 0 to the window's width.
void GameMainScene::AddBookButton(eng::Menu* menu) {
    const eng::Size win = lobby::WinSize();
    // The free stretch of the top bar: from the coin slot's right end to the leftmost
    // button on the right (the switches and the exit).
    float left = 0;
    if (eng::Node* bar = menu->getChildByTag(kTagInfoBar)) {
        if (eng::Node* coins = bar->getChildByTag(kTagCoinsLabel)) {
            // The coin label's position is relative to the bar, so the bar's left edge is added
            // first: a bar 300 wide centred at 200 with the label at 180 gives 230, plus the
            // slot's width.
            left = bar->getPositionX() - bar->getContentSize().width / 2 + coins->getPositionX() +
                   kCoinSlotWidth;
        }
    }
    float right = win.width;
    for (eng::Node* item : menu->getChildren()) {
        const int tag = item->getTag();
        // These do not bound the stretch on the right; counting them would pull `right` too far to
        // the left.
        if (tag == kTagInfoBar || tag == kTagHead || (tag >= kTagFirstTab && tag <= kTagLastTab))
            continue;
        // Items whose position is more than 84 below the window's top edge are not in the top bar.
        if (item->getPositionY() < win.height - 2 * kBookButtonHeight) continue;
        right = std::min(right, item->boundingBox().getMinX());
    }
    const float room = right - left - 2 * kTopBarGap;
    // White on the sky with a dark outline, as the end screen's totals: it reads in the
    // narrow stretch that the narrowest window leaves.
    eng::Label* caption = eng::Label::create("词书", lobby::kFont, 26);
    caption->setColor(look::kWhite);
    // The lower limit of 20 keeps the width positive when the bar has no room left. With left 400
    // and right 470 the room is 62, so the caption is held to 62 and not to the full 76.
    ShrinkToFit(caption, std::max(20.0f, std::min(kBookButtonWidth, room)), kBookButtonHeight);
    const eng::Size captionSize = caption->getContentSize();
    // The outline is a child of the caption, so it is placed in the caption's unscaled size and
    // shrinks along with it; order -1 puts it behind the letters. If no outline is made, the plain
    // caption is used.
    if (eng::RenderTexture* outline = CreateStroke(caption, 2, look::kBrown)) {
        outline->setPosition(captionSize.width / 2, captionSize.height / 2);
        caption->addChild(outline, -1);
    }
    eng::MenuItemLabel* button =
        eng::MenuItemLabel::create(caption, this, MENU_HANDLER(GameMainScene::menuCallbackBooks));
    button->setPressedColor(look::kGrey);
    button->setPosition(eng::Vec2((left + right) / 2, win.height - 45));
    menu->addChild(button, 0, kTagBookButton);
}

void GameMainScene::menuCallbackBooks(eng::Ref*) {
    // Reset here and not in LoadBookMenu, which is also called after paging and choosing and must
    // then stay on the same page.
    panelPage = 0;
    // No tab is selected while a word panel is open.
    SetButtonOn(-1);
    RemovePanels();
    LoadBookMenu();
}

// Reads panelPage, so the caller must have brought it into range first. The arrows are menu items
// and go into the panel, placed from `origin`; the page number goes into the picture and uses the
// picture's own coordinates.
void GameMainScene::AddPageArrows(eng::Node* panel, eng::Node* picture, int pages) {
    if (pages <= 1) return;
    const eng::Vec2 origin =
        picture->getPosition() -
        eng::Vec2(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    const float y = origin.y + picture->getContentSize().height - 27;
    const struct {
        const char* picture;
        float x;
        int step;
    } arrows[] = {{"Arrow_Left.png", 300, -1}, {"Arrow_Right.png", 460, 1}};
    for (const auto& arrow : arrows) {
        eng::MenuItemLabel* button =
            lobby::ZoomButton(arrow.picture, this, MENU_HANDLER(GameMainScene::menuCallbackPage),
                              eng::Vec2(origin.x + arrow.x, y));
        button->setScale(0.6f);
        button->setUserInt(arrow.step);
        const int next = panelPage + arrow.step;
        // On page 0 of 3 the left arrow would lead to -1 and is disabled, while the right one
        // leads to 1 and stays enabled.
        button->setEnabled(next >= 0 && next < pages);
        panel->addChild(button);
    }
    eng::Label* page =
        eng::Label::create(lobby::Format("%d/%d", panelPage + 1, pages), lobby::kFont, 20);
    page->setColor(kTitleColour);
    page->setPosition(eng::Vec2(380, picture->getContentSize().height - 27));
    picture->addChild(page);
}

// Serves both word panels. The new page is not checked here, because the loaders clamp it.
void GameMainScene::menuCallbackPage(eng::Ref* sender) {
    panelPage += static_cast<eng::Node*>(sender)->getUserInt();
    // Must be asked before RemovePanels, which takes away the panel that tells which list was
    // being paged.
    const bool mistakes = getChildByTag(kTagMistakesPanel) != nullptr;
    RemovePanels();
    if (mistakes)
        LoadMistakesMenu();
    else
        LoadBookMenu();
}

void GameMainScene::LoadBookMenu() {
    eng::Menu* panel = eng::Menu::create();
    panel->setPosition(eng::Vec2(0, 0));
    addChild(panel, 0, kTagBookPanel);
    eng::MenuItemImage* picture = PanelPicture(panel, "词书");
    const eng::Vec2 origin =
        picture->getPosition() -
        eng::Vec2(picture->getContentSize().width / 2, picture->getContentSize().height / 2);

    const std::vector<std::string> ids = PanelBooks();
    // Rounds up: at six entries a page, seven books make (7 + 5) / 6 = 2 pages.
    const int pages = static_cast<int>((ids.size() + kBooksPerPage - 1) / kBooksPerPage);
    // Keeps the page valid if the list has become shorter; it must come before AddPageArrows,
    // which relies on it.
    panelPage = std::max(0, std::min(panelPage, pages - 1));
    AddPageArrows(panel, picture, pages);
    for (int slot = 0; slot < kBooksPerPage; ++slot) {
        const size_t index =
            static_cast<size_t>(panelPage) * kBooksPerPage + static_cast<size_t>(slot);
        if (index >= ids.size()) break;
        const std::string& id = ids[index];
        eng::Sprite* pill = eng::Sprite::create("FD_Box.png");
        const eng::Size box = pill->getContentSize();
        const BookShelf* shelf = BookShelf::share();
        const BookShelf::Book* book = shelf ? shelf->Find(id) : nullptr;
        const bool available = id == BookShelf::kClassicId || (book && book->available);
        eng::Sprite* mark =
            eng::Sprite::create(IsChosen(id) ? "Mark_Sun.png" : "Mark_Sun_Back.png");
        // The mark sits in the square at the pill's left end, and the text begins 8 after that
        // square and stops 16 before the right end. A pill of 340 by 84 would give textX 92 and
        // textWidth 232.
        mark->setPosition(eng::Vec2(box.height / 2 + 2, box.height / 2));
        pill->addChild(mark);
        const float textX = box.height + 8, textWidth = box.width - textX - 16;
        AddLine(pill, TitleOf(id), 24, available ? kTitleColour : kUnavailableColour, textX, 56,
                textWidth);
        AddLine(pill, ProgressLine(id), 18, available ? kDetailColour : kUnavailableColour, textX,
                26, textWidth);
        eng::MenuItemLabel* entry = eng::MenuItemLabel::create(
            pill, this, MENU_HANDLER(GameMainScene::menuCallbackChooseBook));
        entry->setPressedColor(look::kGrey);
        entry->setDisabledColor(look::kWhite);
        entry->setScale(kBookScale);
        // The index in the whole list, not the slot on the page, because the callback looks it up
        // in the full PanelBooks list.
        entry->setUserInt(static_cast<int>(index));
        // Slots fill row by row: slot 3 is column 1, row 1, so 565 across and 122 up from the
        // picture's corner.
        entry->setPosition(origin + eng::Vec2(kColumnX[slot % 2], kBookRowY[slot / 2]));
        entry->setEnabled(available);
        panel->addChild(entry);
    }

    // The chosen book's mistakes, when a book (not the classic bank) is chosen.
    if (Study() && Study()->ActiveBook()) {
        eng::MenuItemLabel* mistakes = PillButton(
            "错题本", 110, 40, this, MENU_HANDLER(GameMainScene::menuCallbackMistakes), 22);
        mistakes->setPosition(origin + eng::Vec2(670, picture->getContentSize().height - 27));
        panel->addChild(mistakes);
    }
}

void GameMainScene::menuCallbackChooseBook(eng::Ref* sender) {
    const std::vector<std::string> ids = PanelBooks();
    const int index = static_cast<eng::Node*>(sender)->getUserInt();
    // The list is built afresh, so the stored index is checked against its present length. Without
    // a study there is nothing to store the choice in.
    if (index < 0 || static_cast<size_t>(index) >= ids.size() || !Study()) return;
    if (!Study()->Choose(ids[static_cast<size_t>(index)]))
        AddNotice("词书的选择未能保存。", kAlertNotice, ALERT_OK, 10);
    // The panel is rebuilt even after a failed save, so that the mark and the mistakes button show
    // what the study now holds as chosen.
    RemovePanels();
    LoadBookMenu();
}

void GameMainScene::menuCallbackMistakes(eng::Ref*) {
    // The page number is shared with the book panel, so a page left over from there must not carry
    // over.
    panelPage = 0;
    RemovePanels();
    LoadMistakesMenu();
}

void GameMainScene::LoadMistakesMenu() {
    eng::Menu* panel = eng::Menu::create();
    panel->setPosition(eng::Vec2(0, 0));
    addChild(panel, 0, kTagMistakesPanel);
    eng::MenuItemImage* picture = PanelPicture(panel, "错题本");
    const eng::Vec2 origin =
        picture->getPosition() -
        eng::Vec2(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    const BookShelf::Book* book = Study() ? Study()->ActiveBook() : nullptr;
    const std::vector<uint32_t> words =
        Study() ? Study()->Mistakes(NowSeconds()) : std::vector<uint32_t>();
    if (words.empty()) {
        eng::Label* none = eng::Label::create("最近30天没有答错的词。", lobby::kFont, 24);
        none->setColor(kDetailColour);
        SetOutline(none, kDetailOutline, look::kBlack);
        none->setPosition(eng::Vec2(picture->getContentSize().width / 2,
                                    picture->getContentSize().height / 2 - 20));
        picture->addChild(none);
        // Leaves before the arrows and the start button are added, so an empty list offers no
        // round.
        return;
    }
    const int pages = static_cast<int>((words.size() + kMistakesPerPage - 1) / kMistakesPerPage);
    panelPage = std::max(0, std::min(panelPage, pages - 1));
    AddPageArrows(panel, picture, pages);
    for (int slot = 0; slot < kMistakesPerPage; ++slot) {
        const size_t index =
            static_cast<size_t>(panelPage) * kMistakesPerPage + static_cast<size_t>(slot);
        if (index >= words.size()) break;
        const QusData* question = book->bank->GetQus(static_cast<int>(words[index]));
        // The position comes from the slot, so a question that the bank does not return leaves a
        // gap and the others keep their places.
        if (!question) continue;
        eng::Scale9Sprite* pill = eng::Scale9Sprite::create("FD_Box.png");
        // The height is 84 * 0.6 = 50.4, which fits the rows' spacing of 54.
        const eng::Size box(340, 84 * kMistakeScaleY);
        pill->setPreferredSize(box);
        // The word takes at most 20 to 150 across and the answer 160 to 320. The answer's chip
        // starts 6 earlier, at 154, and so stays clear of the word.
        AddLine(pill, question->question, 22, kTitleColour, 20, box.height / 2, 130);
        AddLine(pill, question->Choice(question->answer), 20, kDetailColour, 160, box.height / 2,
                box.width - 180);
        eng::MenuItemLabel* entry = eng::MenuItemLabel::create(
            pill, this, MENU_HANDLER(GameMainScene::menuCallbackHearMistake));
        entry->setPressedColor(look::kGrey);
        // Here the user integer is the question's number in the book's bank, which
        // menuCallbackHearMistake passes straight to GetQus, and not a place in the list.
        entry->setUserInt(static_cast<int>(words[index]));
        entry->setPosition(origin + eng::Vec2(kColumnX[slot % 2], kMistakeRowY[slot / 2]));
        panel->addChild(entry);
    }
    eng::MenuItemLabel* start = PillButton(
        "开始复习", 120, 40, this, MENU_HANDLER(GameMainScene::menuCallbackStartMistakes), 22);
    start->setPosition(origin + eng::Vec2(665, picture->getContentSize().height - 27));
    panel->addChild(start);
}

// Looks the question up again in the book that is active now, and stays silent if there is no such
// book or question.
void GameMainScene::menuCallbackHearMistake(eng::Ref* sender) {
    const BookShelf::Book* book = Study() ? Study()->ActiveBook() : nullptr;
    const QusData* question =
        book ? book->bank->GetQus(static_cast<eng::Node*>(sender)->getUserInt()) : nullptr;
    if (question) SpeakWord(question->question);
}

void GameMainScene::menuCallbackStartMistakes(eng::Ref*) {
    StartMission(0, true);
}

// Returns true when play may go on. Without a study or an active book there is no daily limit to
// check; otherwise a level is composed just to see whether it is empty, and its content is
// dropped. On false the player has already been given the notice.
bool GameMainScene::BookDayHasWork() {
    WordStudy* study = Study();
    if (!study || !study->ActiveBook()) return true;
    if (!study->ComposeLevel(NowSeconds()).empty()) return true;
    AddNotice("今天的复习和新词都已完成，明天再来吧！", kAlertNotice, ALERT_OK, 10);
    return false;
}
