#pragma once
// GiftData: one daily sign-in gift, owned by the gift table, and what claiming it does to a
// player's record.

#include <cstdint>

#include "data/SaveData.h"

struct GiftData {
    // Gift kinds (`type`).
    static constexpr int32_t kCoins = 0;        // coins + count
    static constexpr int32_t kLifeItems = 1;    // lifeItems + count
    static constexpr int32_t kTimeItems = 2;    // timeItems + count
    static constexpr int32_t kEraserItems = 3;  // eraserItems + count
    static constexpr int32_t kItemPack = 4;     // one of each item; count unused
    static constexpr int32_t kKindCount = 5;

    int32_t type = 0;
    int32_t count = 0;

    bool IsKnownKind() const { return type >= 0 && type < kKindCount; }
    // The picture the gift panel shows for this kind, or null for an unknown kind.
    const char* Picture() const;
    // Adds the gift to `record` (a negative count lowers the value). False, and the record
    // untouched, for an unknown kind.
    bool ApplyTo(SaveData& record) const;
};
