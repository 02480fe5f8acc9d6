#pragma once
// FriendListViewSource: the data source of the lobby's friend table (tag 44) and cheer table
// (tag 45). It holds no data of its own: it reads the friend list, the player's cheering
// friend and the table's tag and integer user data (1: the cells' buttons take presses).
// Each 700 × 90 cell shows two friends side by side (2i on the left, 2i + 1 on the right):
// frame, head, name, a heart for a confirmed friend (red when the friend may cheer today,
// pulsing when that friend cheers next game), and the leave-a-message button (friend table)
// or the cheer button (cheer table, pressable only when the friend may cheer today).
//
// The buttons call the lobby that is given at construction; it must outlive the tables.

#include "engine/TableViewDataSource.h"

namespace eng {
class Node;
}

class GameMainScene;

class FriendListViewSource : public eng::TableViewDataSource {
public:
    static constexpr float kCellWidth = 700;
    static constexpr float kCellHeight = 90;
    static constexpr int kTagCellMenu = 1;
    static constexpr int kTagRedHeart = 100;

    explicit FriendListViewSource(GameMainScene* lobby) : lobby_(lobby) {}

    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(eng::TableView* table) override;

private:
    // Adds friend `index` to the cell with its left edge at x0.
    void AddFriend(eng::TableView* table, eng::Node* cell, eng::Node* menu, int index, float x0);

    GameMainScene* lobby_;
};
