#pragma once
// Intrusive reference counting. An object starts with one reference owned by its creator;
// the factories (create()) hand that reference to the autorelease pool, so an object that
// nobody retains (for example a node that is never added to a parent) is freed when the pool
// is drained at the end of the frame. Parents retain their children, action managers their
// actions and targets, caches their entries.

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++referenceCount_; }
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the current autorelease pool, which releases it when drained.
    // Returns this for chaining.
    Ref* autorelease();

    unsigned getReferenceCount() const { return referenceCount_; }

private:
    unsigned referenceCount_ = 1;
};

// Releases an object held through a raw pointer and nulls the pointer.
template <class T>
void SafeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

}  // namespace eng
