/*
 * Shows a long list of equally sized cells by keeping cell nodes just for the rows in view. Each
 * scroll reaches refreshVisibleCells(), which turns the content offset into a range of rows,
 * recycles cells outside it and asks the data source for the missing ones. Recycled cells wait in
 * cellsFreed_ until dequeueCell() hands them out again. The touch methods extend the scroll view's
 * own handling and follow one touched cell, which is given up when the touch becomes a drag.
 */
#include "engine/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/TableViewCell.h"
#include "engine/TableViewDataSource.h"
#include "engine/TableViewDelegate.h"
#include "engine/Touch.h"

namespace eng {

namespace {
// A row whose edge only touches the view's edge is not in view.
constexpr float kEdgeTolerance = 0.001f;
}  // namespace

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container) {
    TableView* table = new TableView();
    if (!table->initWithViewSize(viewSize, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateContentSize();
    return table;
}

// Each list holds one reference per cell, whether the cell is shown or waiting.
TableView::~TableView() {
    for (TableViewCell* cell : cellsUsed_) cell->release();
    for (TableViewCell* cell : cellsFreed_) cell->release();
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    // The base version is called because this class's override would reload the table during
    // initialisation.
    ScrollView::setDirection(ScrollViewDirection::VERTICAL);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(TableViewVerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    if (!cellsUsed_.empty()) reloadData();
}

void TableView::setDirection(ScrollViewDirection direction) {
    // A table runs along one axis only.
    if (direction == ScrollViewDirection::BOTH) direction = ScrollViewDirection::VERTICAL;
    if (direction == getDirection()) return;
    ScrollView::setDirection(direction);
    // Makes updateContentSize() move the content to its starting place again, since the old offset
    // belongs to the other axis.
    contentShown_ = false;
    reloadData();
}

void TableView::updateContentSize() {
    unsigned count = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    Size cell = dataSource_ ? dataSource_->cellSizeForTable(this) : Size();
    bool vertical = getDirection() != ScrollViewDirection::HORIZONTAL;
    Size content =
        vertical ? Size(cell.width, cell.height * count) : Size(cell.width * count, cell.height);
    setContainerSize(content);
    // Done once per direction, so a later reload keeps the reader's place. A vertical table starts
    // at the lowest offset, which shows the upper end of the content.
    if (!contentShown_) {
        contentShown_ = true;
        setContentOffset(vertical ? Vec2(0, minContainerOffset().y) : Vec2(0, 0));
    }
}

void TableView::reloadData() {
    while (!cellsUsed_.empty()) recycle(cellsUsed_.back());
    updateContentSize();
    refreshVisibleCells();
}

// Gives the lower-left corner of a row in the container. With 10 rows of height 40 filled top
// down, row 0 lies at 400 - 40 = 360 and row 9 at 0.
Vec2 TableView::offsetFromIndex(unsigned idx) const {
    Size cell = dataSource_ ? const_cast<TableView*>(this)->dataSource_->cellSizeForTable(
                                  const_cast<TableView*>(this))
                            : Size();
    if (getDirection() == ScrollViewDirection::HORIZONTAL) return Vec2(cell.width * idx, 0);
    float y = cell.height * idx;
    if (fillOrder_ == TableViewVerticalFillOrder::TOP_DOWN) {
        y = getContainerSize().height - cell.height * (idx + 1);
    }
    return Vec2(0, y);
}

// The inverse of offsetFromIndex(). In the same table of 400, a point at y = 330 is 70 from the
// top, and 70 / 40 rounds down to row 1. Points before the first row or past the last give -1.
int TableView::indexFromOffset(const Vec2& containerPoint) const {
    if (!dataSource_) return -1;
    TableView* self = const_cast<TableView*>(this);
    unsigned count = dataSource_->numberOfCellsInTableView(self);
    Size cell = dataSource_->cellSizeForTable(self);
    bool horizontal = getDirection() == ScrollViewDirection::HORIZONTAL;
    float along = horizontal ? containerPoint.x : containerPoint.y;
    float extent = horizontal ? cell.width : cell.height;
    if (!horizontal && fillOrder_ == TableViewVerticalFillOrder::TOP_DOWN) {
        along = getContainerSize().height - along;
    }
    if (extent <= 0 || along < 0) return -1;
    long idx = static_cast<long>(std::floor(along / extent));
    return idx < static_cast<long>(count) ? static_cast<int>(idx) : -1;
}

// Converting to the container's space takes the current scroll offset into account.
int TableView::indexForTouch(const Touch* touch) const {
    return indexFromOffset(getContainer()->convertTouchToNodeSpace(touch));
}

TableViewCell* TableView::cellForTouch(const Touch* touch) const {
    int idx = indexForTouch(touch);
    return idx < 0 ? nullptr : cellAtIndex(static_cast<unsigned>(idx));
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (TableViewCell* cell : cellsUsed_) {
        if (cell->getIdx() == static_cast<int>(idx)) return cell;
    }
    return nullptr;
}

// Gives out the cell that has waited longest, or null when none is waiting.
TableViewCell* TableView::dequeueCell() {
    if (cellsFreed_.empty()) return nullptr;
    TableViewCell* cell = cellsFreed_.front();
    cellsFreed_.erase(cellsFreed_.begin());
    // Our reference goes to the pool; the table retains the cell again when it shows it.
    cell->autorelease();
    return cell;
}

// The table's reference moves from one list to the other, so taking the cell off its parent cannot
// destroy it. The delegate is told first, while the cell still has its index and parent; reset()
// comes last.
void TableView::recycle(TableViewCell* cell) {
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    if (cell == touchedCell_) touchedCell_ = nullptr;
    cellsUsed_.erase(std::remove(cellsUsed_.begin(), cellsUsed_.end(), cell), cellsUsed_.end());
    cellsFreed_.push_back(cell);
    if (cell->getParent()) cell->removeFromParent(true);
    cell->reset();
}

// A null cell from the data source leaves the row empty. The anchor is set to the lower-left
// corner because offsetFromIndex() measures to that corner.
void TableView::showCell(unsigned idx) {
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    if (!cell) return;
    cell->setIdx(static_cast<int>(idx));
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParent(false);
        getContainer()->addChild(cell);
    }
    // A cell already in the list is not retained again, which keeps it at one reference per entry.
    if (std::find(cellsUsed_.begin(), cellsUsed_.end(), cell) == cellsUsed_.end()) {
        cell->retain();
        cellsUsed_.push_back(cell);
    }
}

void TableView::updateCellAtIndex(unsigned idx) {
    // Recycling first puts the old cell in the waiting list before the data source is asked for
    // the row. An index past the end just removes the cell.
    if (TableViewCell* cell = cellAtIndex(idx)) recycle(cell);
    if (dataSource_ && idx < dataSource_->numberOfCellsInTableView(this)) showCell(idx);
}

void TableView::refreshVisibleCells() {
    // Delegate and data source calls made below may scroll or reload the table; a nested refresh
    // returns here instead of changing the lists midway.
    if (refreshing_) return;
    refreshing_ = true;
    unsigned count = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    if (count == 0) {
        while (!cellsUsed_.empty()) recycle(cellsUsed_.back());
        refreshing_ = false;
        return;
    }
    // The part of the container inside the view, measured along the rows from row 0's edge.
    Vec2 offset = getContentOffset();
    bool horizontal = getDirection() == ScrollViewDirection::HORIZONTAL;
    Size cellSize = dataSource_->cellSizeForTable(this);
    float extent = horizontal ? cellSize.width : cellSize.height;
    // The offset is the container's position in the view, so the visible part begins at its
    // negative. With 10 rows of 40, a view 100 high and an offset of -300, this gives 300 to 400.
    // Filled top down, that is turned round into 0 to 100, hence rows 0 to 2.
    float low = horizontal ? -offset.x : -offset.y;
    float high = low + (horizontal ? getViewSize().width : getViewSize().height);
    if (!horizontal && fillOrder_ == TableViewVerticalFillOrder::TOP_DOWN) {
        float height = getContainerSize().height;
        float top = height - low;
        low = height - high;
        high = top;
    }
    int first = 0, last = -1;
    if (extent > 0) {
        // The tolerance pulls both ends inwards: a span of 40 to 80 with rows of 40 gives row 1
        // alone, not row 2 as well. The limits matter while the content is pulled past its ends.
        first = std::max(0, static_cast<int>(std::floor((low + kEdgeTolerance) / extent)));
        last = std::min(static_cast<int>(count) - 1,
                        static_cast<int>(std::floor((high - kEdgeTolerance) / extent)));
    }
    bool noneInView = first > last;

    // A copy is walked because recycle() erases from cellsUsed_.
    std::vector<TableViewCell*> used = cellsUsed_;
    for (TableViewCell* cell : used) {
        if (noneInView || cell->getIdx() < first || cell->getIdx() > last) recycle(cell);
    }
    if (!noneInView) {
        for (int idx = first; idx <= last; ++idx) {
            // Rows still in view keep their cells; the data source is asked only for the missing
            // ones.
            if (!cellAtIndex(static_cast<unsigned>(idx))) showCell(static_cast<unsigned>(idx));
        }
    }
    refreshing_ = false;
}

void TableView::didScroll() {
    // Cells are brought up to date first, so the delegate hears of the scroll with the new rows in
    // place.
    refreshVisibleCells();
    ScrollView::didScroll();
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    // The base has already counted this touch, so a count of 1 means it is the only one; a further
    // finger selects no cell.
    touchedCell_ = touchCount() == 1 ? cellForTouch(touch) : nullptr;
    if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_);
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    if (touchedCell_ && isTouchMoved()) {
        TableViewCell* cell = touchedCell_;
        // Once the touch counts as moved, the cell is forgotten, so lifting the finger no longer
        // reports it as touched.
        touchedCell_ = nullptr;
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
    }
}

void TableView::onTouchEnded(Touch* touch) {
    if (TableViewCell* cell = touchedCell_) {
        touchedCell_ = nullptr;
        // The view is tested as well because a row at the edge can reach beyond it. The result is
        // taken before the delegate calls, which may change the cells.
        bool stillOnCell = containsWorldPoint(touch->getLocation()) && cellForTouch(touch) == cell;
        if (tableDelegate_) {
            tableDelegate_->tableCellUnhighlight(this, cell);
            if (stillOnCell) tableDelegate_->tableCellTouched(this, cell);
        }
    }
    ScrollView::onTouchEnded(touch);
}

// Ends the touch for scrolling but tells the delegate nothing about the cell, neither
// unhighlighted nor touched.
void TableView::endTouchWithoutCellReport(Touch* touch) {
    touchedCell_ = nullptr;
    ScrollView::onTouchEnded(touch);
}

// A cancelled touch removes the highlight but never counts as a tap on the cell.
void TableView::onTouchCancelled(Touch* touch) {
    if (TableViewCell* cell = touchedCell_) {
        touchedCell_ = nullptr;
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
    }
    ScrollView::onTouchCancelled(touch);
}

}  // namespace eng
