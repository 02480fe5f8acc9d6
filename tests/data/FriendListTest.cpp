/*
 * Checks the friend list singleton: its creation, insertion, look-up by login or index, and its
 * search for waiting requests. The fixture creates the list before each test and destroys it
 * afterwards, so no entries carry over. Insert() works as add or update, keyed by login, and
 * several tests rely on an updated entry keeping its index.
 */
#include "data/FriendList.h"

#include <gtest/gtest.h>

namespace {

class FriendListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FriendList::Create());
        list_ = FriendList::share();
        ASSERT_NE(list_, nullptr);
    }
    void TearDown() override { FriendList::Destroy(); }
    FriendList* list_ = nullptr;
};

TEST_F(FriendListTest, CreateIsIdempotentAndDestroyClearsTheSingleton) {
    EXPECT_TRUE(FriendList::Create());
    EXPECT_EQ(FriendList::share(), list_);
    // TearDown calls Destroy() again after this, so it has to accept that no list exists. From
    // here on list_ must not be used.
    FriendList::Destroy();
    EXPECT_EQ(FriendList::share(), nullptr);
}

TEST_F(FriendListTest, InsertOfAKnownLoginUpdatesItInPlace) {
    list_->Insert("amy", "Amy", FriendData::kStateFriend, "114-9-27 00:00:00", 0);
    list_->Insert("ben", "Ben", FriendData::kStateFriend, "114-9-27 00:00:00", 1);
    // The second "amy" replaces name, state, avatar and date but stays at index 0, so the count is
    // 2 and "ben" keeps index 1.
    list_->Insert("amy", "amy", FriendData::kStateWaiting, "2000-01-01 00:00:00", 1);

    ASSERT_EQ(list_->GetCount(), 2);
    FriendData* amy = list_->GetFriendAt(0);
    ASSERT_NE(amy, nullptr);
    EXPECT_EQ(amy, list_->GetFriend("amy"));
    EXPECT_EQ(amy->login, "amy");
    EXPECT_EQ(amy->name, "amy");
    EXPECT_EQ(amy->state, FriendData::kStateWaiting);
    EXPECT_EQ(int{amy->avatar}, 1);
    EXPECT_EQ(amy->cheerDate.year, 2000);
    EXPECT_EQ(list_->GetFriendAt(1)->login, "ben");
    EXPECT_EQ(list_->GetFriendAt(2), nullptr);
    EXPECT_EQ(list_->GetFriendAt(-1), nullptr);
}

// Numbers are not turned into calendar values: 114 stays 114, and missing parts become 0. All
// cases reuse login "f", so the empty text also has to clear the 114 and 9 left by the case before
// it.
TEST_F(FriendListTest, DateTextNumbersAreKeptAsTheyStand) {
    struct Case {
        const char* text;
        int year, month, day;
    } cases[] = {
        {"114-9-27 00:00:00", 114, 9, 27},
        {"2000-01-01 00:00:00", 2000, 1, 1},
        {"114-9", 114, 9, 0},
        {"", 0, 0, 0},
        {"never", 0, 0, 0},
    };
    for (const auto& c : cases) {
        list_->Insert("f", "F", FriendData::kStateFriend, c.text, 0);
        const FriendData* f = list_->GetFriend("f");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cheerDate.year, c.year) << c.text;
        EXPECT_EQ(f->cheerDate.month, c.month) << c.text;
        EXPECT_EQ(f->cheerDate.day, c.day) << c.text;
    }
}

TEST_F(FriendListTest, HasWaittingGivesTheFirstWaitingRequest) {
    EXPECT_EQ(list_->hasWaitting(), -1);
    list_->Insert("a", "a", FriendData::kStateFriend, "", 0);
    list_->Insert("b", "b", 0, "", 0);
    EXPECT_EQ(list_->hasWaitting(), -1);
    list_->Insert("c", "c", FriendData::kStateWaiting, "", 0);
    list_->Insert("d", "d", FriendData::kStateWaiting, "", 0);
    // The result is an index, not a count: "c" at 2 comes before "d" at 3. Updating "a" to waiting
    // then moves the answer to 0.
    EXPECT_EQ(list_->hasWaitting(), 2);
    list_->Insert("a", "a", FriendData::kStateWaiting, "", 0);
    EXPECT_EQ(list_->hasWaitting(), 0);
}

TEST_F(FriendListTest, LookUpComparesWholeTextsCaseSensitively) {
    list_->Insert("Amy", "Amy", FriendData::kStateFriend, "", 0);
    EXPECT_NE(list_->GetFriend("Amy"), nullptr);
    for (const char* other : {"amy", "Am", "Amy2", ""}) {
        EXPECT_EQ(list_->GetFriend(other), nullptr) << other;
    }
}

TEST_F(FriendListTest, ClearEmptiesTheList) {
    list_->Insert("a", "a", FriendData::kStateWaiting, "", 0);
    list_->Clear();
    EXPECT_EQ(list_->GetCount(), 0);
    EXPECT_EQ(list_->GetFriend("a"), nullptr);
    EXPECT_EQ(list_->hasWaitting(), -1);
}

}  // namespace
