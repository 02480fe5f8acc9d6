#pragma once
// GiftDataBase: the table of daily sign-in gifts from "dateGift.csv", by number (column
// "index_Id"); the gift of a day is the row numbered with the local month (0 = January).
// The process-wide instance is made by Create() from the resource directory; other instances
// (the table checker, tests) can be loaded from any file. The table owns its gifts.
//
// Columns, found by name: index_Id, type, count. Numbers read as C strtoul base 10 does, then
// as signed 32-bit (so "-5" is -5); the first row with a number wins. A missing or empty file
// gives an empty table.

#include <cstdint>
#include <map>
#include <string>

#include "data/GiftData.h"

class GiftDataBase {
public:
    static constexpr const char* kFileName = "dateGift.csv";

    // Loads the table from "dateGift.csv" in the resource directory; true also when it exists.
    static bool Create();
    // The table, or null before Create().
    static GiftDataBase* share();
    // Deletes the table and its gifts.
    static void Destroy();

    // Loads a table from `path`, a resource name or a full path.
    explicit GiftDataBase(const std::string& path);

    // The gift with that number (compared as unsigned), or null. Callers pass the month 0..11.
    const GiftData* GetGift(int number) const;
    int GetCount() const { return static_cast<int>(gifts_.size()); }
    const std::map<uint32_t, GiftData>& GetAll() const { return gifts_; }

private:
    std::map<uint32_t, GiftData> gifts_;
};
