#pragma once
// Told what happens to a table view's cells: a tap on a cell (touched), a finger coming down
// on one (highlight) and leaving it (unhighlight), a cell about to be reused for another row.
// Includes the scroll notifications.

#include "engine/ScrollViewDelegate.h"

namespace eng {

class TableView;
class TableViewCell;

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

}  // namespace eng
