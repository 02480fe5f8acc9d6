// Container operations through a null handle do nothing and return 0, null or -1.
#include <gtest/gtest.h>

#include "util/xnDeque.h"
#include "util/xnList.h"
#include "util/xnMap.h"
#include "util/xnMap64.h"

namespace {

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
    asm("" : "+r"(p));
    return p;
}

}  // namespace

TEST(NullHandle, EveryContainerOperationDoesNothing) {
    if (UndefinedBehaviourSanitizer()) GTEST_SKIP() << "member calls on null are reported here";
    xnDeque* d = Null<xnDeque>();
    int x = 1;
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
    int index = 7;
    EXPECT_EQ(-1, l->Add(&x));
    EXPECT_EQ(-1, l->Insert(0, &x));
    EXPECT_EQ(nullptr, l->Delete(0));
    EXPECT_EQ(-1, l->Remove(&x));
    EXPECT_FALSE(l->Exchange(0, 1));
    EXPECT_EQ(-1, l->IndexOf(&x));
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
