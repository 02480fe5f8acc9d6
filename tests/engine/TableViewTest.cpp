#include "engine/TableView.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/TableViewCell.h"
#include "engine/TableViewDataSource.h"
#include "engine/TableViewDelegate.h"
#include "engine/TestDriver.h"

namespace {

constexpr float kCellHeight = 50;
constexpr float kViewHeight = 5 * kCellHeight;

// Rows of 300 × 50; counts the cells it had to create and what the delegate heard.
class Rows : public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    explicit Rows(unsigned rows) : count(rows) {}

    eng::Size cellSizeForTable(eng::TableView*) override { return eng::Size(300, kCellHeight); }
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override {
        eng::TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = eng::TableViewCell::create();
            ++created;
        }
        cell->setTag(static_cast<int>(idx));
        cell->removeAllChildren();
        if (withButtons) {
            // One button over the whole row, in a menu at the cell's origin, as the lobby does.
            eng::MenuItem* button = eng::MenuItem::create(
                [this, idx](eng::Ref*) { pressed.push_back(static_cast<int>(idx)); });
            button->setContentSize(eng::Size(300, kCellHeight));
            button->setPosition(150, kCellHeight / 2);
            eng::Menu* menu = eng::Menu::create({button});
            menu->setPosition(0, 0);
            cell->addChild(menu);
        }
        return cell;
    }
    unsigned numberOfCellsInTableView(eng::TableView*) override { return count; }

    void tableCellTouched(eng::TableView*, eng::TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    void tableCellHighlight(eng::TableView*, eng::TableViewCell* cell) override {
        highlighted.push_back(cell->getIdx());
    }
    void tableCellUnhighlight(eng::TableView*, eng::TableViewCell* cell) override {
        unhighlighted.push_back(cell->getIdx());
    }

    unsigned count;
    bool withButtons = false;
    bool reloadOnPress = false;
    int created = 0;
    std::vector<int> pressed;
    std::vector<int> touched, highlighted, unhighlighted;
};

class TableViewTest : public ::testing::Test {
protected:
    void build(unsigned rows, bool withButtons = false) {
        source = std::make_unique<Rows>(rows);
        source->withButtons = withButtons;
        eng::Scene* scene = eng::Scene::create();
        table = eng::TableView::create(source.get(), eng::Size(300, kViewHeight));
        table->setDirection(eng::ScrollViewDirection::VERTICAL);
        table->setVerticalFillOrder(eng::TableViewVerticalFillOrder::TOP_DOWN);
        table->setDelegate(source.get());
        table->setPosition(100, 100);
        table->reloadData();
        scene->addChild(table);
        driver.runScene(scene);
        driver.step();
    }
    // The rows on screen, as their cells report them.
    std::set<int> visibleRows() const {
        std::set<int> rows;
        for (unsigned i = 0; i < source->count; ++i) {
            if (table->cellAtIndex(i)) rows.insert(static_cast<int>(i));
        }
        return rows;
    }
    // The world point at the middle of a visible row (view at y 100 … 350).
    eng::Vec2 rowCentre(int row) const {
        eng::Vec2 offset = table->getContentOffset();
        float containerHeight = source->count * kCellHeight;
        float y = containerHeight - (row + 0.5f) * kCellHeight + offset.y;
        return eng::Vec2(250, 100 + y);
    }
    void drag(eng::Vec2 from, eng::Vec2 to, int steps) {
        driver.touchDown(from);
        for (int i = 1; i <= steps; ++i) {
            driver.touchMove(from + (to - from) * (float(i) / steps));
            driver.step();
        }
        driver.touchUp(to);
    }

    eng::TestDriver driver;
    std::unique_ptr<Rows> source;
    eng::TableView* table = nullptr;
};

TEST_F(TableViewTest, FillsFromTheTopAndCreatesOnlyAScreenfulOfCells) {
    build(100);
    EXPECT_EQ(visibleRows(), (std::set<int>{0, 1, 2, 3, 4}));
    // Row 0 is at the top of the view.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY() + table->getContentOffset().y,
                    kViewHeight - kCellHeight);
    EXPECT_LE(source->created, 7);
}

TEST_F(TableViewTest, ScrollingReusesCellsInsteadOfMakingNewOnes) {
    build(100);
    for (int screen = 1; screen <= 10; ++screen) {
        table->setContentOffset(eng::Vec2(0, table->minContainerOffset().y + screen * 230.0f));
    }
    EXPECT_LE(source->created, 7);
    EXPECT_LE(table->cellsOnScreen() + table->cellsWaiting(), 7u);
    // Every cell shows the row it is placed for.
    for (int row : visibleRows()) EXPECT_EQ(table->cellAtIndex(row)->getTag(), row);

    table->setContentOffset(eng::Vec2(0, 0));  // the far end: the last rows
    EXPECT_EQ(*visibleRows().rbegin(), 99);
    EXPECT_LE(source->created, 7);
}

TEST_F(TableViewTest, ReloadDataFollowsTheDataSource) {
    build(3);
    EXPECT_EQ(visibleRows(), (std::set<int>{0, 1, 2}));
    source->count = 1;
    table->reloadData();
    EXPECT_EQ(visibleRows(), (std::set<int>{0}));
    EXPECT_EQ(table->cellAtIndex(1), nullptr);
    source->count = 0;
    table->reloadData();
    EXPECT_TRUE(visibleRows().empty());
}

TEST_F(TableViewTest, StillTapHighlightsAndReportsTheCellUnderTheFinger) {
    build(10);
    driver.touchDown(rowCentre(2));
    EXPECT_EQ(source->highlighted, std::vector<int>{2});
    driver.touchUp(rowCentre(2));
    EXPECT_EQ(source->unhighlighted, std::vector<int>{2});
    EXPECT_EQ(source->touched, std::vector<int>{2});
}

TEST_F(TableViewTest, TapBelowTheLastRowHitsNothing) {
    build(2);
    driver.tap(eng::Vec2(250, 120));
    EXPECT_TRUE(source->touched.empty());
    EXPECT_TRUE(source->highlighted.empty());
}

TEST_F(TableViewTest, DragScrollsUnhighlightsAndReportsNoTouch) {
    build(100);
    float before = table->getContentOffset().y;
    drag(rowCentre(3), rowCentre(3) + eng::Vec2(0, 120), 6);
    EXPECT_EQ(source->highlighted, std::vector<int>{3});
    EXPECT_EQ(source->unhighlighted, std::vector<int>{3});
    EXPECT_TRUE(source->touched.empty());
    EXPECT_NEAR(table->getContentOffset().y - before, 120 - eng::ScrollView::kMoveThreshold,
                kCellHeight);
    // It glides on a little after the finger lifts, then stops.
    float lifted = table->getContentOffset().y;
    driver.stepSeconds(3);
    EXPECT_GE(table->getContentOffset().y, lifted);
    EXPECT_FALSE(table->isScrolling());
}

TEST_F(TableViewTest, DraggedPastTheEndItSpringsBack) {
    build(100);
    float top = table->getContentOffset().y;  // the lowest offset: row 0 at the top
    drag(eng::Vec2(250, 300), eng::Vec2(250, 150), 5);
    EXPECT_LT(table->getContentOffset().y, top);
    driver.stepSeconds(2);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, top);
    EXPECT_EQ(visibleRows(), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(TableViewTest, HiddenOrTouchDisabledTableClaimsNothing) {
    build(10);
    table->setVisible(false);
    EXPECT_FALSE(driver.tap(rowCentre(1)));
    table->setVisible(true);
    table->setTouchEnabled(false);
    EXPECT_FALSE(driver.tap(rowCentre(1)));
    table->setTouchEnabled(true);
    EXPECT_TRUE(driver.tap(rowCentre(1)));
    EXPECT_EQ(source->touched, std::vector<int>{1});
    // Outside the view the table claims nothing.
    EXPECT_FALSE(driver.tap(eng::Vec2(50, 50)));
}

TEST_F(TableViewTest, CellButtonsTakeTouchesOnlyInsideTheView) {
    build(10, true);
    // Half a row scrolled up: row 5 shows its upper half at the bottom of the view.
    table->setContentOffset(table->getContentOffset() + eng::Vec2(0, kCellHeight / 2));
    ASSERT_NE(table->cellAtIndex(5), nullptr);
    driver.tap(eng::Vec2(250, 110));  // inside the view, on row 5
    EXPECT_EQ(source->pressed, std::vector<int>{5});
    driver.tap(eng::Vec2(250, 90));  // row 5's lower half, clipped away below the view
    EXPECT_EQ(source->pressed, std::vector<int>{5});
    // The buttons swallow their taps, so the table reports no touched cell.
    EXPECT_TRUE(source->touched.empty());

    // A button whose handler reloads the table (recycling its own cell) is safe.
    source->reloadOnPress = true;
    driver.tap(eng::Vec2(250, 110));
    driver.step();
    driver.tap(eng::Vec2(250, 110));
    EXPECT_EQ(source->pressed, (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(table->cellAtIndex(5)->getTag(), 5);
}

}  // namespace
