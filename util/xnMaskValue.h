// Masked number holders: the value is kept XOR-ed with a mask drawn anew at every store, so
// the plain value never sits in memory. 32-bit types keep one masked word, 64-bit types two
// halves masked with the same 32-bit mask; floats and doubles are masked in their bit
// pattern. A holder constructed empty holds an unspecified value until its first store.
#pragma once

#include <cstdint>
#include <cstring>

#pragma GCC visibility push(default)

namespace tesvo::util::detail {

// A fresh mask: a 31-bit lrand48() value, negated modulo 2^32, divided by 32767.
uint32_t DrawMask();

template <typename T, typename Bits>
class MaskHolder {
    static_assert(sizeof(T) == sizeof(Bits), "the holder masks the value's own bit pattern");

public:
    MaskHolder() = default;
    explicit MaskHolder(T v) { Value(v); }
    virtual ~MaskHolder() = default;

    T Value() const {
        const Bits bits = Unmask();
        T v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void Value(T v) {
        Bits bits;
        std::memcpy(&bits, &v, sizeof bits);
        mask = DrawMask();
        Store(bits);
    }

    MaskHolder& operator=(T v) {
        Value(v);
        return *this;
    }
    MaskHolder& operator+=(T v) { return *this = static_cast<T>(Value() + v); }
    MaskHolder& operator-=(T v) { return *this = static_cast<T>(Value() - v); }
    MaskHolder& operator*=(T v) { return *this = static_cast<T>(Value() * v); }
    MaskHolder& operator/=(T v) { return *this = static_cast<T>(Value() / v); }

protected:
    uint32_t mask = 0;
    uint32_t low = 0;   // the value (or its low half) XOR mask
    uint32_t high = 0;  // the high half XOR mask; unused for 32-bit values

private:
    void Store(Bits bits) {
        low = static_cast<uint32_t>(bits) ^ mask;
        if (sizeof(Bits) == 8)
            high = static_cast<uint32_t>(static_cast<uint64_t>(bits) >> 32) ^ mask;
    }
    Bits Unmask() const {
        uint64_t bits = low ^ mask;
        if (sizeof(Bits) == 8) bits |= static_cast<uint64_t>(high ^ mask) << 32;
        return static_cast<Bits>(bits);
    }
};

}  // namespace tesvo::util::detail

#define XN_MASK_CLASS(NAME, TYPE, BITS)                                \
    class NAME : public tesvo::util::detail::MaskHolder<TYPE, BITS> {  \
    public:                                                            \
        using tesvo::util::detail::MaskHolder<TYPE, BITS>::MaskHolder; \
        using tesvo::util::detail::MaskHolder<TYPE, BITS>::operator=;  \
    }

XN_MASK_CLASS(xnMaskInt, int32_t, uint32_t);
XN_MASK_CLASS(xnMaskUInt, uint32_t, uint32_t);
XN_MASK_CLASS(xnMaskFlt, float, uint32_t);
XN_MASK_CLASS(xnMaskLONGLONG, int64_t, uint64_t);
XN_MASK_CLASS(xnMaskULONGLONG, uint64_t, uint64_t);
XN_MASK_CLASS(xnMaskDouble, double, uint64_t);

#undef XN_MASK_CLASS

#pragma GCC visibility pop
