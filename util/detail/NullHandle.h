// The containers' handles promise that an operation through a null handle does nothing and
// returns 0, null or -1. A member function may not assume that of `this`, so the test goes
// through an empty asm statement that hides the pointer's origin from the optimiser.
#pragma once

namespace tesvo::util {

inline bool IsNullHandle(const void* self) {
    asm("" : "+r"(self));
    return self == nullptr;
}

}  // namespace tesvo::util
