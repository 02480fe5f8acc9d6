// Container operations through a null handle do nothing and return 0, null or -1: the static
// forms under every build, sanitizers included; the members where no sanitizer reports the call.
#include <gtest/gtest.h>

#include "util/xnDeque.h"
#include "util/xnList.h"
#include "util/xnMap.h"
#include "util/xnMap64.h"

namespace {

// Decided while compiling: the macro is defined when the address sanitizer is on, and just one of
// the two returns is built. The answer is still used at run time, so the body of the test that
// asks is compiled in every build.
bool UndefinedBehaviourSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    // The project's sanitizer builds pair the address sanitizer with the undefined-behaviour
    // one, which reports every member call through a null pointer.
    return true;
#else
    return false;
#endif
}

// A null handle the compiler cannot see to be null, as one that came from elsewhere.
template <typename T>
T* Null() {
    T* p = nullptr;
    // The empty asm claims to read p and write it back in a register, so the optimizer must forget
    // that it is null. Without it the compiler could see a member call on a known null pointer,
    // which is undefined, and drop or reshape the calls under test.
    asm("" : "+r"(p));
    return p;
}

}  // namespace

TEST(NullHandle, EveryContainerOperationDoesNothing) {
    // GTEST_SKIP returns from the test body, so none of the member calls below runs in such a
    // build.
    if (UndefinedBehaviourSanitizer()) GTEST_SKIP() << "member calls on null are reported here";
    xnDeque* d = Null<xnDeque>();
    int x = 1;
    // A push on a live deque answers 0 as well, so this result does not tell a stored element from
    // a null handle.
    EXPECT_EQ(0, d->Push_Back(&x));
    EXPECT_EQ(0, d->Push_Front(&x));
    EXPECT_EQ(nullptr, d->Pop_Front());
    EXPECT_EQ(nullptr, d->Pop_Back());
    EXPECT_EQ(nullptr, d->GetItem(0));
    EXPECT_EQ(0, d->Insert(0, &x));
    EXPECT_EQ(nullptr, d->Delete(0));
    EXPECT_EQ(0, d->Count());
    EXPECT_EQ(0, d->Lock());
    EXPECT_EQ(nullptr, d->GetDeque());
    d->Unlock();
    d->Clear();
    d->ClearAndRelease(true);
    d->Free();

    xnList* l = Null<xnList>();
    // 7 is neither a result nor a default, so the -1 checked below shows that Find wrote to index
    // even without a list.
    int index = 7;
    // Where the answer is an index, "nothing" has to be -1, since 0 is the place of the first
    // element.
    EXPECT_EQ(-1, l->Add(&x));
    EXPECT_EQ(-1, l->Insert(0, &x));
    EXPECT_EQ(nullptr, l->Delete(0));
    EXPECT_EQ(-1, l->Remove(&x));
    EXPECT_FALSE(l->Exchange(0, 1));
    EXPECT_EQ(-1, l->IndexOf(&x));
    // The compare calls everything equal, so a null answer cannot come from a match that failed.
    EXPECT_EQ(nullptr, l->Find(
                           &x, [](const void*, const void*) { return 0; }, &index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(nullptr, l->Search(&x, [](const void*, const void*) { return 0; }));
    EXPECT_EQ(0, l->Count());
    EXPECT_EQ(nullptr, l->Get(0));
    EXPECT_EQ(nullptr, l->Items());
    EXPECT_EQ(0, l->Lock());
    l->Unlock();
    l->Pack();
    l->Sort([](const void*, const void*) { return 0; });
    l->Clear();
    l->Free();

    xnMap* m = Null<xnMap>();
    EXPECT_FALSE(m->Insert(1, &x));
    EXPECT_EQ(nullptr, m->Find(1));
    EXPECT_EQ(nullptr, m->Delete(1));
    EXPECT_EQ(0, m->Count());
    EXPECT_EQ(0, m->Lock());
    EXPECT_EQ(nullptr, m->GetMap());
    m->Unlock();
    m->Clear();
    m->ClearAndRelease(false);
    m->Free();
    xnMap64* m64 = Null<xnMap64>();
    EXPECT_EQ(nullptr, m64->Find(1));
    m64->Free();
}

// Here the handle is an ordinary argument, so the calls in this test are not member calls through
// null, and no skip is needed.
TEST(NullHandle, TheStaticFormsDoNothingThroughANullHandleUnderEverySanitizer) {
    xnDeque* d = Null<xnDeque>();
    int x = 1;
    EXPECT_EQ(0, xnDeque::Push_Back(d, &x));
    EXPECT_EQ(0, xnDeque::Push_Front(d, &x));
    EXPECT_EQ(nullptr, xnDeque::Pop_Front(d));
    EXPECT_EQ(nullptr, xnDeque::Pop_Back(d));
    EXPECT_EQ(nullptr, xnDeque::GetItem(d, 0));
    EXPECT_EQ(0, xnDeque::Insert(d, 0, &x));
    EXPECT_EQ(nullptr, xnDeque::Delete(d, 0));
    EXPECT_EQ(0, xnDeque::Count(d));
    EXPECT_EQ(0, xnDeque::Lock(d));
    EXPECT_EQ(nullptr, xnDeque::GetDeque(d));
    xnDeque::Unlock(d);
    xnDeque::Clear(d);
    xnDeque::ClearAndRelease(d, true);
    xnDeque::Free(d);

    xnList* l = Null<xnList>();
    // Shared by Find, Search and Sort; as above it matches everything, so null results come from
    // the missing list.
    auto same = [](const void*, const void*) { return 0; };
    int index = 7;
    EXPECT_EQ(-1, xnList::Add(l, &x));
    EXPECT_EQ(-1, xnList::Insert(l, 0, &x));
    EXPECT_EQ(nullptr, xnList::Delete(l, 0));
    EXPECT_EQ(-1, xnList::Remove(l, &x));
    EXPECT_FALSE(xnList::Exchange(l, 0, 1));
    EXPECT_EQ(-1, xnList::IndexOf(l, &x));
    EXPECT_EQ(nullptr, xnList::Find(l, &x, same, &index));
    EXPECT_EQ(-1, index);
    // Find has just left -1 here. Without this reset the check after Search would pass even if
    // Search wrote nothing.
    index = 7;
    EXPECT_EQ(nullptr, xnList::Search(l, &x, same, &index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(0, xnList::Count(l));
    EXPECT_EQ(0, xnList::Capacity(l));
    EXPECT_FALSE(xnList::IsSorted(l));
    EXPECT_EQ(nullptr, xnList::Get(l, 0));
    EXPECT_EQ(nullptr, xnList::Items(l));
    EXPECT_EQ(0, xnList::Lock(l));
    xnList::Unlock(l);
    xnList::Pack(l);
    xnList::Sort(l, same);
    xnList::Clear(l);
    xnList::Free(l);

    xnMap* m = Null<xnMap>();
    EXPECT_FALSE(xnMap::Insert(m, 1, &x));
    EXPECT_EQ(nullptr, xnMap::Find(m, 1));
    EXPECT_EQ(nullptr, xnMap::Delete(m, 1));
    EXPECT_EQ(0, xnMap::Count(m));
    EXPECT_EQ(0, xnMap::Lock(m));
    EXPECT_EQ(nullptr, xnMap::GetMap(m));
    xnMap::Unlock(m);
    xnMap::Clear(m);
    xnMap::ClearAndRelease(m, false);
    xnMap::Free(m);
    xnMap64* m64 = Null<xnMap64>();
    EXPECT_FALSE(xnMap64::Insert(m64, 1, &x));
    EXPECT_EQ(nullptr, xnMap64::Find(m64, 1));
    EXPECT_EQ(0, xnMap64::Count(m64));
    xnMap64::Free(m64);
}

// The counterpart of the null tests: a static form that did nothing for every handle would pass
// those and fail here.
TEST(NullHandle, TheStaticFormsActOnALiveHandleAsTheMembersDo) {
    int x = 1, y = 2;
    xnDeque* d = xnDeque::Create();
    EXPECT_EQ(0, xnDeque::Push_Back(d, &x));
    // y goes in after x but at the front, so the pop below must give &y. The count of 2 shows that
    // both pushes stored something although they answered 0.
    EXPECT_EQ(0, xnDeque::Push_Front(d, &y));
    EXPECT_EQ(2, xnDeque::Count(d));
    EXPECT_EQ(&y, xnDeque::Pop_Front(d));
    // &x is still inside and points to the stack, so Free has to give up the deque without freeing
    // what it holds.
    xnDeque::Free(d);

    xnList* l = xnList::Create();
    // This 0 is the index of the new element, not a failure; a null list answers -1.
    EXPECT_EQ(0, xnList::Add(l, &x));
    EXPECT_EQ(0, xnList::IndexOf(l, &x));
    EXPECT_EQ(&x, xnList::Get(l, 0));
    xnList::Free(l);

    xnMap64* m = xnMap64::Create();
    // The ull keeps the shift in 64 bits, as 1 << 40 would not fit an int. The key lies beyond
    // what 32 bits can hold.
    EXPECT_TRUE(xnMap64::Insert(m, 1ull << 40, &x));
    EXPECT_EQ(&x, xnMap64::Find(m, 1ull << 40));
    EXPECT_EQ(&x, xnMap64::Delete(m, 1ull << 40));
    EXPECT_EQ(0, xnMap64::Count(m));
    xnMap64::Free(m);
}
