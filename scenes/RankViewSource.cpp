/*
 * Keeps the ranking records and turns them into table rows. The list is a function-local static
 * that owns its records, and the table methods read it afresh on each call, so a cell shows what
 * the list held when it was built. Rows are made on request, reusing a cell the table hands back
 * when there is one. After the list is cleared or refilled, cells built earlier still show the old
 * ranking until the table asks again.
 */
#include "scenes/RankViewSource.h"

#include <algorithm>

#include "data/SaveData.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/TableViewCell.h"
#include "scenes/GameSceneLook.h"
#include "ui/Look.h"
#include "ui/Widgets.h"

using eng::Vec2;

namespace {

// Blue rows on the pale table read with a dark edge.
constexpr float kRowOutline = 2;

// The list deletes what it still holds when the program ends.
struct OwnedRanking {
    std::deque<SaveData*> records;
    ~OwnedRanking() {
        for (SaveData* record : records) delete record;
    }
};

}  // namespace

std::deque<SaveData*>& RankingList() {
    static OwnedRanking ranking;
    return ranking.records;
}

void ClearRankingList() {
    // Records are deleted before the pointers are dropped; the list would otherwise hand dangling
    // pointers to the next row built.
    for (SaveData* record : RankingList()) delete record;
    RankingList().clear();
}

eng::Size RankViewSource::cellSizeForTable(eng::TableView* table) {
    (void)table;
    return eng::Size(700, 50);
}

unsigned RankViewSource::numberOfCellsInTableView(eng::TableView* table) {
    (void)table;
    return static_cast<unsigned>(std::min<size_t>(RankingList().size(), kMaxRows));
}

eng::TableViewCell* RankViewSource::tableCellAtIndex(eng::TableView* table, unsigned idx) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell still carries its former row's labels and head, which would show through
        // the new ones.
        cell->removeAllChildren();
    } else {
        cell = eng::TableViewCell::create();
    }
    // An index past the end gives a blank cell, since the lookup below does no bounds check.
    if (idx >= RankingList().size()) return cell;
    const SaveData& entry = *RankingList()[idx];

    eng::Label* number =
        quiz::MakeLabel(quiz::Format("%d", static_cast<int>(idx) + 1), 30, quiz::kBlue);
    number->setPosition(80, 25);
    SetOutline(number, kRowOutline, look::kBlack);
    cell->addChild(number);

    eng::Label* login = quiz::MakeLabel(entry.login, 30, quiz::kBlue);
    login->setPosition(300, 25);
    SetOutline(login, kRowOutline, look::kBlack);
    eng::Sprite* head =
        eng::Sprite::create(entry.avatar ? "Head_Boy_Big.png" : "Head_Girl_Big.png");
    head->setScale(0.5f);
    head->setPosition(150, login->getContentSize().height / 2 + 10);
    cell->addChild(head);
    cell->addChild(login);

    eng::Label* best = quiz::MakeLabel(quiz::Format("%d", entry.highScore), 30, quiz::kBlue);
    // Anchored at the right edge, so scores of different lengths line up at x = 570.
    best->setAnchorPoint(Vec2(1, 0.5f));
    best->setPosition(570, 25);
    SetOutline(best, kRowOutline, look::kBlack);
    cell->addChild(best);
    return cell;
}
