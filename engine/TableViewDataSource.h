#pragma once
// Answers a table view's questions about its rows, in this order: the size of a cell, the
// cell for a row, the number of rows. The cell returned for a row is usually a reused one
// from TableView::dequeueCell() or a new autoreleased one; the table retains it.

#include "engine/Types.h"

namespace eng {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) = 0;
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

}  // namespace eng
