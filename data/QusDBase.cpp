/*
 * Turns a CSV table into a map of quiz questions keyed by number and looks them up there. The
 * constructor does all the loading, one row at a time, and a table that cannot be loaded leaves
 * the map empty. Create() must run before share() gives anything but null.
 */
#include "data/QusDBase.h"

#include "data/ResourceTable.h"

namespace {
QusDBase* instance = nullptr;
}

bool QusDBase::Create() {
    if (!instance) instance = new QusDBase(kFileName);
    return true;
}

QusDBase* QusDBase::share() {
    return instance;
}

void QusDBase::Destroy() {
    delete instance;
    instance = nullptr;
}

QusDBase::QusDBase(const std::string& path) {
    xnCSVReader reader;
    if (!LoadResourceTable(path, reader)) return;
    for (int row = 0; row < reader.GetRowCount(); ++row) {
        // Index cells "7", "7" and "x" give the numbers 7, 7 and 0, so the second row is dropped
        // and the third becomes question 0.
        const uint32_t number = CellToUnsigned(reader.FindValue(row, "index_Id"));
        // emplace keeps the first question of a number and drops later ones.
        auto [it, added] = questions_.emplace(number, QusData());
        if (!added) continue;
        QusData& q = it->second;
        q.answer = CellToUnsigned(reader.FindValue(row, "answer"));
        q.question = reader.FindValue(row, "question");
        q.ans0 = reader.FindValue(row, "ans0");
        q.ans1 = reader.FindValue(row, "ans1");
        q.ans2 = reader.FindValue(row, "ans2");
        q.ans3 = reader.FindValue(row, "ans3");
    }
}

const QusData* QusDBase::GetQus(int number) const {
    auto it = questions_.find(static_cast<uint32_t>(number));
    return it == questions_.end() ? nullptr : &it->second;
}
