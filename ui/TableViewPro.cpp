/*
 * Decides on release whether a touch was a tap and reports it to the table's delegate in place of
 * the engine. The start of a touch records its point and time; the end compares them through IsTap
 * and looks up the cell beneath the finger. Scrolling stays with the base class, so touches on a
 * visible table are still passed on to it.
 */
#include "ui/TableViewPro.h"

#include <cstdint>

#include "engine/Clock.h"
#include "engine/TableViewCell.h"
#include "engine/TableViewDelegate.h"
#include "engine/Touch.h"

namespace {
constexpr long kTapMillis = 999;
constexpr float kTapDistance = 20;
}  // namespace

TableViewPro::TableViewPro() = default;

TableViewPro::~TableViewPro() = default;

TableViewPro* TableViewPro::create(eng::TableViewDataSource* dataSource, const eng::Size& viewSize,
                                   eng::Node* container) {
    TableViewPro* table = new TableViewPro();
    table->initWithViewSize(viewSize, container);
    table->autorelease();
    table->setDataSource(dataSource);
    // Comes after setDataSource, because the content size is worked out from the data source.
    table->updateContentSize();
    return table;
}

TableViewPro* TableViewPro::create(eng::TableViewDataSource* dataSource,
                                   const eng::Size& viewSize) {
    return create(dataSource, viewSize, nullptr);
}

// Touches are timed on the game clock's millisecond tick, which never goes back.
timeval TableViewPro::now() const {
    // A tick of 12345 ms becomes 12 s and 345000 microseconds.
    const int64_t ms = eng::GameClock().tickMs();
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>(ms % 1000 * 1000);
    return tv;
}

bool TableViewPro::IsTap(const timeval& start, const timeval& end, const eng::Vec2& startPoint,
                         const eng::Vec2& endPoint) {
    // The microsecond difference may be negative: from 1.900 s to 2.899 s gives 1000 - 1 = 999,
    // still a tap.
    const long elapsed =
        (end.tv_sec - start.tv_sec) * 1000L + (end.tv_usec - start.tv_usec) / 1000L;
    // Only the two end points count, so a finger that wandered off and came back in time still
    // taps.
    const float dx = startPoint.x - endPoint.x;
    const float dy = startPoint.y - endPoint.y;
    return elapsed <= kTapMillis && dx > -kTapDistance && dx < kTapDistance && dy > -kTapDistance &&
           dy < kTapDistance;
}

bool TableViewPro::onTouchBegan(eng::Touch* touch) {
    if (!isVisible()) return false;
    touchStartPoint_ = touch->getLocation();
    touchStartTime_ = now();
    return TableView::onTouchBegan(touch);
}

void TableViewPro::onTouchMoved(eng::Touch* touch) {
    lastTouchPoint_ = touch->getLocation();
    TableView::onTouchMoved(touch);
}

void TableViewPro::onTouchEnded(eng::Touch* touch) {
    touchEndTime_ = now();
    if (!isVisible()) {
        // Hidden while the finger was down: no cell reports, but the scroll view must still
        // let go of the touch, or every later touch would count as a second finger.
        forgetTouchedCell();
        endTouchWithoutCellReport(touch);
        return;
    }
    lastTouchPoint_ = touch->getLocation();
    const bool tap = IsTap(touchStartTime_, touchEndTime_, touchStartPoint_, lastTouchPoint_);

    eng::TableViewCell* cell = cellForTouch(touch);
    eng::TableViewDelegate* delegate = getTableDelegate();
    if (cell && delegate) delegate->tableCellUnhighlight(this, cell);
    // The ending touch is still counted here, so 1 means no other finger is down; the check has to
    // come before endTouchWithoutCellReport lets go of it.
    if (cell && delegate && tap && touchCount() == 1) delegate->tableCellTouched(this, cell);

    forgetTouchedCell();
    endTouchWithoutCellReport(touch);
}

void TableViewPro::onTouchCancelled(eng::Touch* touch) {
    TableView::onTouchCancelled(touch);
}
