/*
 * Drives the deque, the list and the two maps through their members and compares contents, return
 * values and counts. Most elements are small integers dressed up as pointers by P, and Contents
 * turns them back so that whole sequences can be compared. Elements from malloc or new appear just
 * where a ClearAndRelease call is to free them. Each container is made with Create and ended with
 * Free. Direct access to the inner container is made between Lock and Unlock.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "util/xnDeque.h"
#include "util/xnList.h"
#include "util/xnMap.h"
#include "util/xnMap64.h"

namespace {

// These pointers serve as labels and must not be dereferenced or freed, so they must be gone
// before a ClearAndRelease. P(0) is the null pointer.
void* P(intptr_t n) {
    return reinterpret_cast<void*>(n);
}

std::vector<intptr_t> Contents(xnDeque* deque) {
    std::vector<intptr_t> out;
    for (int i = 0; i < deque->Count(); ++i)
        out.push_back(reinterpret_cast<intptr_t>(deque->GetItem(i)));
    return out;
}

std::vector<intptr_t> Contents(xnList* list) {
    std::vector<intptr_t> out;
    for (int i = 0; i < list->Count(); ++i) out.push_back(reinterpret_cast<intptr_t>(list->Get(i)));
    return out;
}

TEST(Deque, InsertsOnlyInsideAndAnswersNullOutside) {
    xnDeque* deque = xnDeque::Create();
    EXPECT_EQ(deque->Pop_Back(), nullptr);
    EXPECT_EQ(deque->Pop_Front(), nullptr);
    EXPECT_GE(deque->Insert(0, P(9)), 0);  // at the count (0): nothing
    EXPECT_EQ(deque->Count(), 0);
    deque->Push_Back(P(2));
    deque->Push_Back(P(3));
    deque->Push_Front(P(1));
    // P(0) is null, yet it is stored and counted like any other element.
    EXPECT_GE(deque->Insert(0, P(0)), 0);  // like Push_Front
    EXPECT_GE(deque->Insert(4, P(9)), 0);  // at the count: nothing
    EXPECT_GE(deque->Insert(2, P(7)), 0);
    // The pushes leave 1, 2, 3. The insert at 0 makes it 0, 1, 2, 3, index 4 is then the count and
    // changes nothing, and 7 goes in before the 2.
    EXPECT_EQ(Contents(deque), (std::vector<intptr_t>{0, 1, 7, 2, 3}));
    EXPECT_EQ(deque->GetItem(-1), nullptr);
    EXPECT_EQ(deque->GetItem(5), nullptr);
    EXPECT_EQ(deque->Delete(2), P(7));
    // Four elements are left, so index 4 is one past the last.
    EXPECT_EQ(deque->Delete(4), nullptr);
    EXPECT_EQ(deque->Pop_Back(), P(3));
    // A null element pops as null, the same answer an empty deque gives. The contents below show
    // that an element really left.
    EXPECT_EQ(deque->Pop_Front(), P(0));
    EXPECT_EQ(Contents(deque), (std::vector<intptr_t>{1, 2}));
    deque->Clear();
    EXPECT_EQ(deque->Count(), 0);
    deque->Free();
}

TEST(Deque, ClearAndReleaseFreesTheElements) {
    xnDeque* deque = xnDeque::Create();
    deque->Push_Back(std::malloc(16));
    // A null element must not upset the release of its neighbours.
    deque->Push_Back(nullptr);
    deque->Push_Back(std::malloc(32));
    deque->ClearAndRelease(true);  // a leak or a bad free shows under the sanitizers
    EXPECT_EQ(deque->Count(), 0);
    // The argument follows the origin of the elements: true goes with those from malloc above,
    // false with this one from new.
    deque->Push_Back(new int(3));
    deque->ClearAndRelease(false);
    deque->Free();
}

TEST(Deque, ConcurrentPushesAndPopsLoseNothing) {
    xnDeque* deque = xnDeque::Create();
    const int perThread = 20000;
    std::vector<std::thread> pushers;
    for (int t = 0; t < 4; ++t) {
        pushers.emplace_back([deque] {
            // Starts at 1 because P(0) is null, which the popping loop takes for an empty deque.
            // Such elements would not be counted, and the loop would wait for them without end.
            for (int i = 0; i < perThread; ++i) deque->Push_Back(P(i + 1));
        });
    }
    long popped = 0;
    // Pops while the pushers still run, until 4 * 20000 = 80000 elements are out. A lost element
    // shows as a loop that does not finish, not as a failed check.
    while (popped < 4L * perThread) {
        if (deque->Pop_Front()) ++popped;
        (void)deque->Count();
    }
    // The threads use the deque until they end, so they are joined before it is counted and freed.
    for (auto& t : pushers) t.join();
    EXPECT_EQ(deque->Count(), 0);
    deque->Free();
}

TEST(Deque, UnlockRecountsAWalkThatChangedTheDeque) {
    xnDeque* deque = xnDeque::Create();
    deque->Push_Back(P(1));
    deque->Lock();
    // Goes around the deque's own Push_Back, so its count knows nothing of this element until
    // Unlock counts again.
    deque->GetDeque()->push_back(P(2));
    deque->Unlock();
    EXPECT_EQ(deque->Count(), 2);
    deque->Free();
}

TEST(List, GrowsFromEightToOneHundredEightOnTheEighthAdd) {
    xnList* list = xnList::Create();
    EXPECT_EQ(list->Capacity(), 8);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(list->Add(P(i)), i);
    EXPECT_EQ(list->Capacity(), 8);
    EXPECT_EQ(list->Add(P(7)), 7);
    // The list grows by 100 as soon as an add fills the last slot, not when the next one finds no
    // room. By the same rule the 108th add takes it to 208, which is enough for 150.
    EXPECT_EQ(list->Capacity(), 108);
    for (int i = 8; i < 150; ++i) EXPECT_GE(list->Add(P(i)), 0);
    EXPECT_EQ(list->Capacity(), 208);
    EXPECT_EQ(list->Get(149), P(149));
    list->Free();
}

TEST(List, InsertDeleteExchangeAndPack) {
    xnList* list = xnList::Create();
    EXPECT_GE(list->Add(P(1)), 0);
    EXPECT_GE(list->Add(P(3)), 0);
    EXPECT_EQ(list->Insert(1, P(2)), 1);
    EXPECT_EQ(list->Insert(10, P(4)), 3);  // past the end appends
    EXPECT_EQ(list->Insert(-1, P(9)), -1);
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{1, 2, 3, 4}));
    EXPECT_TRUE(list->Exchange(-5, 99));  // clamped to 0 and 3
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{4, 2, 3, 1}));
    EXPECT_EQ(list->Delete(1), P(2));
    // Three elements remain after the Delete above, so index 3 is outside.
    EXPECT_EQ(list->Delete(3), nullptr);
    EXPECT_EQ(list->IndexOf(P(1)), 2);
    EXPECT_EQ(list->IndexOf(P(8)), -1);
    EXPECT_GE(list->Add(nullptr), 0);
    // The list is now null, 4, 3, 1, null. Pack drops the nulls at both ends and keeps the order
    // of the rest.
    EXPECT_GE(list->Insert(0, nullptr), 0);
    list->Pack();
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{4, 3, 1}));
    list->Clear();
    // With no elements there is no index to clamp to, so the exchange fails.
    EXPECT_FALSE(list->Exchange(0, 1));
    list->Free();
}

// Gets the addresses of two slots, as a qsort compare does, so each argument is dereferenced once
// to reach the stored pointer.
int CompareSlots(const void* a, const void* b) {
    const intptr_t x = reinterpret_cast<intptr_t>(*static_cast<void* const*>(a));
    const intptr_t y = reinterpret_cast<intptr_t>(*static_cast<void* const*>(b));
    // Compares rather than subtracts, because a difference of two intptr_t values may not fit the
    // int result.
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The key comes first and points to a plain number, while the second argument is the address of a
// slot. The two sides are read differently, so this cannot stand in for CompareSlots.
int CompareKeyToSlot(const void* key, const void* slot) {
    const intptr_t x = *static_cast<const intptr_t*>(key);
    const intptr_t y = reinterpret_cast<intptr_t>(*static_cast<void* const*>(slot));
    return x < y ? -1 : (x > y ? 1 : 0);
}

TEST(List, SortedSearchesUseTheCompareUntilTheOrderChanges) {
    xnList* list = xnList::Create();
    for (intptr_t v : {50, 10, 40, 20, 30}) EXPECT_GE(list->Add(P(v)), 0);
    list->Sort(CompareSlots);
    EXPECT_TRUE(list->IsSorted());
    EXPECT_EQ(Contents(list), (std::vector<intptr_t>{10, 20, 30, 40, 50}));
    const intptr_t key = 40;
    int index = -9;
    void** slot = list->Search(&key, CompareKeyToSlot, &index);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, P(40));
    EXPECT_EQ(index, 3);
    // Answers the index the element had. It leaves 10, 30, 40, 50, so the 5 added next lands at
    // index 4.
    EXPECT_EQ(list->Remove(P(20), CompareSlots), 1);  // binary search
    // After an Add the list is no longer sorted: Remove falls back to identity, which finds
    // the unsorted 5 that a binary search would miss.
    EXPECT_GE(list->Add(P(5)), 0);
    EXPECT_FALSE(list->IsSorted());
    EXPECT_EQ(list->Remove(P(5), CompareSlots), 4);
    const intptr_t missing = 99;
    // index still holds 3 from the search above, so the -1 shows that a miss overwrites it.
    EXPECT_EQ(list->Find(&missing, CompareKeyToSlot, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list->Remove(P(99)), -1);
    list->Free();
}

TEST(Map, KeepsTheFirstValueOfAKey) {
    xnMap* map = xnMap::Create();
    EXPECT_TRUE(map->Insert(-7, P(1)));
    EXPECT_FALSE(map->Insert(-7, P(2)));
    EXPECT_EQ(map->Find(-7), P(1));
    EXPECT_EQ(map->Find(8), nullptr);
    EXPECT_EQ(map->Count(), 1);
    EXPECT_EQ(map->Delete(8), nullptr);
    EXPECT_EQ(map->Delete(-7), P(1));
    EXPECT_EQ(map->Count(), 0);
    EXPECT_TRUE(map->Insert(1, std::malloc(8)));
    map->ClearAndRelease(true);
    EXPECT_EQ(map->Count(), 0);
    map->Free();

    xnMap64* wide = xnMap64::Create();
    // The low 32 bits are 1, so a key cut to 32 bits would clash with the key 1 inserted next, and
    // that insert would fail.
    const uint64_t big = 0xFFFFFFFF00000001ull;
    EXPECT_TRUE(wide->Insert(big, P(3)));
    EXPECT_TRUE(wide->Insert(1, P(4)));
    EXPECT_EQ(wide->Find(big), P(3));
    wide->Lock();
    // Keys are ordered as unsigned numbers. Read as signed, big would be negative and come before
    // 1.
    EXPECT_EQ(wide->GetMap()->begin()->first, 1u);
    wide->Unlock();
    wide->Clear();
    EXPECT_EQ(wide->Find(big), nullptr);
    wide->Free();
}

}  // namespace
