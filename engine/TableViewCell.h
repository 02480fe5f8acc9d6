#pragma once
// One row of a table view. A data source fills it with children; the table places it and
// may hand it back for another row through TableView::dequeueCell().

#include "engine/Node.h"

namespace eng {

class TableViewCell : public Node {
public:
    static constexpr int kNoIndex = -1;

    static TableViewCell* create();

    // The row the cell shows, kNoIndex while it waits to be reused.
    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    // Forgets the row (the children stay; data sources usually remove them).
    void reset() { idx_ = kNoIndex; }

    const char* getDescription() const override { return "TableViewCell"; }

protected:
    TableViewCell() = default;

private:
    int idx_ = kNoIndex;
};

}  // namespace eng
