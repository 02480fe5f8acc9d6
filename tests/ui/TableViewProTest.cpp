/*
 * Checks when a touch on the table counts as a tap on a row, first through the static time and
 * distance rule alone, then through a whole table under simulated touches. One object serves as
 * both data source and delegate and records the row indexes reported to it. A manual clock
 * supplies the hold time, so a test presses, moves the clock, releases and then reads the record.
 */
#include "ui/TableViewPro.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/TableViewCell.h"
#include "engine/TableViewDataSource.h"
#include "engine/TableViewDelegate.h"
#include "tests/support/ManualClock.h"

namespace {

constexpr float kRowW = 300, kRowH = 40;
constexpr unsigned kRows = 3;  // 120 points of rows in a 200-point view: empty space below
const eng::Vec2 kTableOrigin(100, 100);
constexpr float kViewH = 200;

// Keeps row indexes, not cell pointers, because dequeueCell can hand a used cell out again for
// another row.
struct Rows : eng::TableViewDataSource, eng::TableViewDelegate {
    std::vector<int> touched, unhighlighted;

    eng::Size cellSizeForTable(eng::TableView*) override { return eng::Size(kRowW, kRowH); }
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned) override {
        eng::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : eng::TableViewCell::create();
    }
    unsigned numberOfCellsInTableView(eng::TableView*) override { return kRows; }
    void tableCellTouched(eng::TableView*, eng::TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    void tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) override {
        unhighlighted.push_back(cell->getIdx());
    }
};

class TableViewProTest : public UiFixture {
protected:
    // The base SetUp has to run first, since it makes the driver and scene used below. The table
    // gets its direction, fill order and delegate before reloadData lays out the rows, and one
    // step runs before any touch is sent.
    void SetUp() override {
        UiFixture::SetUp();
        table = TableViewPro::create(&rows, eng::Size(kRowW, kViewH));
        table->setDirection(eng::ScrollViewDirection::VERTICAL);
        table->setVerticalFillOrder(eng::TableViewVerticalFillOrder::TOP_DOWN);
        table->setDelegate(&rows);
        table->setPosition(kTableOrigin);
        table->reloadData();
        scene()->addChild(table);
        driver().step();
    }
    // The world centre of a row (row 0 at the top).
    static eng::Vec2 rowCentre(unsigned row) {
        // Y grows upwards, so rows count down from the top edge at 300: the centres lie at 280,
        // 240 and 200, and the last row ends at 180.
        return {kTableOrigin.x + kRowW / 2, kTableOrigin.y + kViewH - kRowH * (row + 0.5f)};
    }
    // No frame runs here, so the hold time is exactly what the test asks for.
    void advanceClock(long millis) { clock.ms += millis; }

    Rows rows;
    TableViewPro* table = nullptr;
    ManualClock clock;
};

// A tap lasts less than 1000 ms and moves less than 20 points on each axis. The axes are judged
// separately: (119, 119) is about 26.9 points from the start and still a tap, while 20 points
// along one axis is not.
TEST(TableViewProTapRule, ElapsedMillisecondsAndDistanceBounds) {
    struct Case {
        timeval start, end;
        eng::Vec2 from, to;
        bool tap;
    };
    const eng::Vec2 o(100, 100);
    const Case cases[] = {
        {{10, 0}, {10, 500000}, o, o, true},
        {{10, 0}, {10, 999999}, o, o, true},       // 999 ms
        {{10, 0}, {11, 0}, o, o, false},           // 1000 ms
        {{10, 900000}, {11, 899000}, o, o, true},  // 1000 - 1 = 999 ms across the second
        {{10, 999999}, {11, 998500}, o, o, true},  // -1499 us truncates to -1 ms
        {{10, 0}, {10, 500000}, o, {119, 119}, true},
        {{10, 0}, {10, 500000}, o, {81, 81}, true},
        {{10, 0}, {10, 500000}, o, {120, 100}, false},
        {{10, 0}, {10, 500000}, o, {100, 80}, false},
        {{10, 0}, {10, 500000}, o, {80, 100}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TableViewPro::IsTap(c.start, c.end, c.from, c.to), c.tap)
            << c.end.tv_sec << "." << c.end.tv_usec << " to " << c.to.x << "," << c.to.y;
    }
}

TEST_F(TableViewProTest, ShortStillTouchOnARowIsReportedOnce) {
    struct Case {
        long holdMillis;
        eng::Vec2 move;
        bool touched;
    };
    const Case cases[] = {
        {100, {0, 0}, true},    {999, {0, 0}, true},     {1000, {0, 0}, false},
        {500, {19, 19}, true},  {500, {-19, -19}, true}, {500, {20, 0}, false},
        {500, {0, -20}, false}, {1500, {3, 3}, false},
    };
    for (const Case& c : cases) {
        // The records gather over the whole fixture, so each case has to start with empty ones.
        rows.touched.clear();
        rows.unhighlighted.clear();
        // Row 1 spans y 220 to 260 with its centre at 240, so a move of 19 points up or down still
        // ends on it.
        const eng::Vec2 start = rowCentre(1);
        ASSERT_TRUE(driver().touchDown(start));
        advanceClock(c.holdMillis);
        if (c.move != eng::Vec2()) driver().touchMove(start + c.move);
        driver().touchUp(start + c.move);
        driver().stepSeconds(1);  // let any glide and spring-back settle

        EXPECT_EQ(rows.touched, c.touched ? std::vector<int>{1} : std::vector<int>{})
            << c.holdMillis << " ms, " << c.move.x << "," << c.move.y;
        // The row under the finger is un-highlighted whenever the touch ends on one.
        EXPECT_FALSE(rows.unhighlighted.empty());
    }
}

TEST_F(TableViewProTest, TouchEndingBelowTheLastRowReportsNothing) {
    // The point (150, 120) is inside the view, which spans y 100 to 300, but below the last row's
    // edge at 180. The table still claims the touch; with no row under it, neither callback runs.
    const eng::Vec2 empty(kTableOrigin.x + 50, kTableOrigin.y + 20);
    ASSERT_TRUE(driver().touchDown(empty));
    advanceClock(100);
    driver().touchUp(empty);
    EXPECT_TRUE(rows.touched.empty());
    EXPECT_TRUE(rows.unhighlighted.empty());
}

TEST_F(TableViewProTest, InvisibleTableClaimsNoTouch) {
    table->setVisible(false);
    EXPECT_FALSE(driver().touchDown(rowCentre(0)));
    driver().touchUp(rowCentre(0));
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViewProTest, HiddenDuringATouchStillLetsGoOfIt) {
    // Hidden while a finger is down: that touch reports nothing, and the next one on the
    // shown table still counts as a single finger.
    ASSERT_TRUE(driver().touchDown(rowCentre(0)));
    table->setVisible(false);
    // The clock has not moved and the finger is still, so by time and distance this would be a
    // tap; being hidden is what keeps it from being reported.
    driver().touchUp(rowCentre(0));
    EXPECT_TRUE(rows.touched.empty());

    table->setVisible(true);
    ASSERT_TRUE(driver().touchDown(rowCentre(2)));
    advanceClock(100);
    driver().touchUp(rowCentre(2));
    EXPECT_EQ(rows.touched, std::vector<int>{2});
}

}  // namespace
