// TableViewPro: the engine's table view with a stricter rule for what counts as a tap on a
// cell. A cell is reported touched only for a short, still touch: one finger, released within
// 999 ms, having moved less than 20 points along each axis from where it began; the reported
// cell is the one under the point where the touch ended. Whenever a touch ends on a cell the
// delegate is told to un-highlight it. The table view's own touched report never fires.
// Scrolling, bouncing, cell reuse and highlighting on touch-down are the engine's.
//
// Ownership as for any table view: create() returns an autoreleased table; neither the data
// source nor the delegate is owned.
#pragma once

#include <sys/time.h>

#include "engine/TableView.h"

class TableViewPro : public eng::TableView {
public:
    // A table of `viewSize` over `container` (null: the table makes its own), with the data
    // source set and the content sized from it. The caller sets delegate, direction, fill
    // order and position.
    static TableViewPro* create(eng::TableViewDataSource* dataSource, const eng::Size& viewSize,
                                eng::Node* container);
    static TableViewPro* create(eng::TableViewDataSource* dataSource, const eng::Size& viewSize);
    ~TableViewPro() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

    // The tap rule on its own: at most 999 whole milliseconds between the two times, and a
    // move strictly inside (-20, 20) points on each axis.
    static bool IsTap(const timeval& start, const timeval& end, const eng::Vec2& startPoint,
                      const eng::Vec2& endPoint);

    const char* getDescription() const override { return "TableViewPro"; }

protected:
    TableViewPro();

private:
    timeval now() const;

    eng::Vec2 touchStartPoint_;
    eng::Vec2 lastTouchPoint_;
    timeval touchStartTime_{};
    timeval touchEndTime_{};
};
