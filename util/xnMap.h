// xnMap: look-up of untyped pointers by a signed 32-bit key (see util/detail/KeyedMap.h for the
// operations). Handles come from Create() and are given back with Free(); values are the
// caller's.
#pragma once

#include <cstdint>

#include "util/detail/KeyedMap.h"

#pragma GCC visibility push(default)

class xnMap : public tesvo::util::detail::KeyedMap<int32_t> {
public:
    [[nodiscard]] static xnMap* Create() { return CreateHandle<xnMap>(); }
    // Destroys the storage and the lock and frees the handle; values are not released.
    void Free() { FreeHandle(this); }
    // Through a handle that may be null (see KeyedMap.h).
    static void Free(xnMap* m) {
        if (m) m->Free();
    }

private:
    friend class tesvo::util::detail::KeyedMap<int32_t>;
    xnMap() = default;
    ~xnMap() = default;
};

#pragma GCC visibility pop
