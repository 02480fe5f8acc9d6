// xnMap64: look-up of untyped pointers by an unsigned 64-bit key (see util/detail/KeyedMap.h for
// the operations). Handles come from Create() and are given back with Free(); values are the
// caller's.
#pragma once

#include <cstdint>

#include "util/detail/KeyedMap.h"

#pragma GCC visibility push(default)

class xnMap64 : public tesvo::util::detail::KeyedMap<uint64_t> {
public:
    [[nodiscard]] static xnMap64* Create() { return CreateHandle<xnMap64>(); }
    // Destroys the storage and the lock and frees the handle; values are not released.
    void Free() { FreeHandle(this); }
    // Through a handle that may be null (see KeyedMap.h).
    static void Free(xnMap64* m) {
        if (m) m->Free();
    }

private:
    friend class tesvo::util::detail::KeyedMap<uint64_t>;
    xnMap64() = default;
    ~xnMap64() = default;
};

#pragma GCC visibility pop
