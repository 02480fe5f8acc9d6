#pragma once
// The ranking of the last result screen, and the data source of its table.
//
// RankingList(): one process-wide list, empty at start, that owns its records (only login,
// highScore and avatar are set in each); GetRank fills it. It keeps the last ranking until
// the next result screen empties it with ClearRankingList().
//
// RankViewSource holds nothing of its own: every row comes from RankingList(). A table does
// not own its data source; the screen that makes one keeps it alive as long as the table.

#include <deque>

#include "engine/TableViewDataSource.h"

struct SaveData;

std::deque<SaveData*>& RankingList();
// Deletes every record of the list and empties it.
void ClearRankingList();

class RankViewSource : public eng::TableViewDataSource {
public:
    static constexpr int kMaxRows = 50;

    // 700 × 50.
    eng::Size cellSizeForTable(eng::TableView* table) override;
    // Row i: its number, the head picture, the login and the best score.
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    // The list's length, at most 50.
    unsigned numberOfCellsInTableView(eng::TableView* table) override;
};
