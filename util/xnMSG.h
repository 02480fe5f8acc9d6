// MSG: the 12-byte message an xnThread hands to its callback: id, first and second parameter.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

#pragma pack(push, 1)
struct MSG {
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
};
#pragma pack(pop)

static_assert(sizeof(MSG) == 12, "MSG is three 32-bit words");

#pragma GCC visibility pop
