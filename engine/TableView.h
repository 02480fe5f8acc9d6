#pragma once
// A scroll view that shows rows of equal size, asking a data source for them. Only the rows
// in view exist as cells: rows scrolled out of view are recycled, and dequeueCell() hands
// them back to the data source for rows coming into view, so a long table needs only a
// screenful of cells. Rows run top-down (row 0 at the top) or bottom-up.
//
// Touch (on top of the scroll view's): a finger coming down on a cell highlights it; moving
// the finger beyond the tap distance unhighlights it; lifting it still on the cell
// unhighlights it and reports it touched.
//
// Neither the data source nor the delegate is owned.

#include <vector>

#include "engine/ScrollView.h"

namespace eng {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

enum class TableViewVerticalFillOrder { TOP_DOWN = 0, BOTTOM_UP = 1 };

class TableView : public ScrollView {
public:
    // Sets the data source and sizes the content from it (the delegate is set later).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr);
    ~TableView() override;

    bool initWithViewSize(const Size& viewSize, Node* container);

    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    // Also receives the scroll notifications.
    void setDelegate(TableViewDelegate* delegate);

    TableViewVerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setVerticalFillOrder(TableViewVerticalFillOrder order);
    void setDirection(ScrollViewDirection direction) override;

    // Recycles every cell and asks the data source again (the scroll position is kept
    // inside the new ends).
    void reloadData();
    // Sizes the container from the data source; the first time it shows the first row.
    void updateContentSize();

    // A recycled cell, ready for another row (its children are left for the data source to
    // replace), or null when none waits. The caller returns it from tableCellAtIndex.
    TableViewCell* dequeueCell();
    // The cell on screen for a row, or null.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // Refreshes one row that is on screen.
    void updateCellAtIndex(unsigned idx);

    // Number of cells that exist (on screen and waiting for reuse).
    size_t cellsOnScreen() const { return cellsUsed_.size(); }
    size_t cellsWaiting() const { return cellsFreed_.size(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    const char* getDescription() const override { return "TableView"; }

protected:
    TableView() = default;
    void didScroll() override;

    // The row at a point of the container (row 0 at the top when filled top-down), or -1
    // when the point lies outside every row.
    int indexFromOffset(const Vec2& containerPoint) const;
    // The row under a touch, or -1.
    int indexForTouch(const Touch* touch) const;
    // The cell on screen under a touch, or null.
    TableViewCell* cellForTouch(const Touch* touch) const;
    // The cell highlighted by the touch in progress, or null.
    TableViewCell* getTouchedCell() const { return touchedCell_; }
    void forgetTouchedCell() { touchedCell_ = nullptr; }
    // Finishes a touch as the scroll view does (glide, spring back) without the table's
    // own unhighlight and touched reports.
    void endTouchWithoutCellReport(Touch* touch);

private:
    Vec2 offsetFromIndex(unsigned idx) const;
    void recycle(TableViewCell* cell);
    void showCell(unsigned idx);
    void refreshVisibleCells();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    TableViewVerticalFillOrder fillOrder_ = TableViewVerticalFillOrder::BOTTOM_UP;
    std::vector<TableViewCell*> cellsUsed_;   // retained
    std::vector<TableViewCell*> cellsFreed_;  // retained
    TableViewCell* touchedCell_ = nullptr;
    bool contentShown_ = false;
    bool refreshing_ = false;
};

}  // namespace eng
