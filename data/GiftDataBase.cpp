/*
 * Reads the gift table once, in the constructor, and answers lookups by number from the map.
 */
#include "data/GiftDataBase.h"

#include "data/ResourceTable.h"

namespace {
GiftDataBase* instance = nullptr;
}

bool GiftDataBase::Create() {
    if (!instance) instance = new GiftDataBase(kFileName);
    return true;
}

GiftDataBase* GiftDataBase::share() {
    return instance;
}

void GiftDataBase::Destroy() {
    delete instance;
    instance = nullptr;
}

GiftDataBase::GiftDataBase(const std::string& path) {
    xnCSVReader reader;
    // Leaves the map empty, so lookups then give null; Create still returns true.
    if (!LoadResourceTable(path, reader)) return;
    for (int row = 0; row < reader.GetRowCount(); ++row) {
        const uint32_t number = CellToUnsigned(reader.FindValue(row, "index_Id"));
        auto [it, added] = gifts_.emplace(number, GiftData());
        // The number is already present: emplace kept the earlier gift, and skipping here keeps
        // its values too.
        if (!added) continue;
        it->second.type = static_cast<int32_t>(CellToUnsigned(reader.FindValue(row, "type")));
        it->second.count = static_cast<int32_t>(CellToUnsigned(reader.FindValue(row, "count")));
    }
}

const GiftData* GiftDataBase::GetGift(int number) const {
    // The cast matches the key type, so -1 looks for 4294967295 and normally finds nothing.
    auto it = gifts_.find(static_cast<uint32_t>(number));
    return it == gifts_.end() ? nullptr : &it->second;
}
