/*
 * Checks the monthly gift table and how a gift changes a player record. The fixture tests write
 * their own dateGift.csv into a temporary directory before Create() reads it, or leave it out. The
 * GiftData tests need no table and apply gifts directly to a prepared record. The last test builds
 * a table from the shipped data and asks it for months 0 to 11.
 */
#include "data/GiftDataBase.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/data/DataTestDir.h"

namespace {

// The four amounts differ, so a gift added to the wrong field shows up in the comparison.
SaveData RecordWithItems() {
    SaveData record{};
    record.coins = 100;
    record.lifeItems = 1;
    record.timeItems = 2;
    record.eraserItems = 3;
    return record;
}

class GiftDataBaseTest : public ::testing::Test {
protected:
    // Runs before dir_ is destroyed, so the table goes while its directory still exists.
    void TearDown() override { GiftDataBase::Destroy(); }
    DataTestDir dir_;
};

TEST_F(GiftDataBaseTest, RowsAreReadBySignedValueAndFirstNumberWins) {
    dir_.WriteResource("dateGift.csv",
                       "a,b,c\n"
                       "index_Id,type,count\n"
                       "0,0,-5\n"
                       "1,4,9\n"
                       "1,0,50\n"   // same key: dropped by the reader
                       "01,0,60\n"  // same number: dropped by the table
                       "2,7,1\n");
    ASSERT_TRUE(GiftDataBase::Create());
    const GiftDataBase* table = GiftDataBase::share();
    ASSERT_NE(table, nullptr);
    // Five data rows leave three gifts, numbered 0, 1 and 2. The row "2,7,1" counts too, so
    // reading does not filter by kind.
    EXPECT_EQ(table->GetCount(), 3);

    const GiftData* coins = table->GetGift(0);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->type, GiftData::kCoins);
    EXPECT_EQ(coins->count, -5);

    // Kind 4 with count 9 shows that the first of the three rows for number 1 was kept.
    const GiftData* pack = table->GetGift(1);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->type, GiftData::kItemPack);
    EXPECT_EQ(pack->count, 9);

    EXPECT_EQ(table->GetGift(3), nullptr);
    EXPECT_EQ(table->GetGift(-1), nullptr);
}

// Create() succeeds without a file; the absence shows only as a null gift, which callers have to
// expect.
TEST_F(GiftDataBaseTest, MissingTableGivesNoGiftForAnyMonth) {
    ASSERT_TRUE(GiftDataBase::Create());
    for (int month = 0; month < 12; ++month)
        EXPECT_EQ(GiftDataBase::share()->GetGift(month), nullptr);
}

TEST(GiftData, ClaimingAddsToTheFieldOfItsKind) {
    struct Case {
        GiftData gift;
        int coins, lifeItems, timeItems, eraserItems;
        const char* picture;
    } cases[] = {
        {{GiftData::kCoins, 30}, 130, 1, 2, 3, "Coins.png"},
        {{GiftData::kCoins, -5}, 95, 1, 2, 3, "Coins.png"},
        {{GiftData::kLifeItems, 2}, 100, 3, 2, 3, "Item_01.png"},
        {{GiftData::kTimeItems, 2}, 100, 1, 4, 3, "Item_02.png"},
        {{GiftData::kEraserItems, 2}, 100, 1, 2, 5, "Item_03.png"},
        {{GiftData::kItemPack, 9}, 100, 2, 3, 4, "Item_04.png"},  // one of each, count unused
    };
    for (const auto& c : cases) {
        SaveData record = RecordWithItems();
        EXPECT_TRUE(c.gift.ApplyTo(record)) << c.gift.type;
        // For example, 100 coins with a gift of -5 give 95, so a negative count takes away. The
        // pack raises 1, 2, 3 to 2, 3, 4 despite its count of 9.
        EXPECT_EQ(int{record.coins}, c.coins) << c.gift.type;
        EXPECT_EQ(int{record.lifeItems}, c.lifeItems) << c.gift.type;
        EXPECT_EQ(int{record.timeItems}, c.timeItems) << c.gift.type;
        EXPECT_EQ(int{record.eraserItems}, c.eraserItems) << c.gift.type;
        EXPECT_STREQ(c.gift.Picture(), c.picture);
    }
}

TEST(GiftData, UnknownKindChangesNothing) {
    // These values lie just outside the kinds, which run from kCoins at 0 to kItemPack at 4.
    for (int32_t kind : {-1, 5}) {
        const GiftData gift{kind, 10};
        const SaveData before = RecordWithItems();
        SaveData record = before;
        EXPECT_FALSE(gift.ApplyTo(record));
        // Comparing the whole record also catches a change to a field that the claiming test does
        // not look at.
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << kind;
        EXPECT_EQ(gift.Picture(), nullptr);
    }
}

TEST(ShippedGiftTable, OffersAKnownGiftEveryMonth) {
    eng::FileUtils::destroyInstance();  // the defaults find the source tree
    eng::FileUtils::getInstance()->setResourceDirectory("Data");
    const GiftDataBase table(GiftDataBase::kFileName);
    for (int month = 0; month < 12; ++month) {
        const GiftData* gift = table.GetGift(month);
        ASSERT_NE(gift, nullptr) << month;
        EXPECT_TRUE(gift->IsKnownKind()) << month;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 for January to 11 for December, the same numbers that key the table.
    EXPECT_NE(table.GetGift(local.tm_mon), nullptr);
}

}  // namespace
