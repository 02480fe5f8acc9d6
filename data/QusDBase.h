#pragma once
// QusDBase: the question bank, every question of "data_new.csv" by its number (column
// "index_Id"). The process-wide instance is made by Create() from the resource directory;
// other instances (the table checker, tests) can be loaded from any file. The bank owns its
// questions; pointers it returns live as long as the bank.
//
// Table columns, found by name: index_Id, answer, question, ans0, ans1, ans2, ans3. Numbers
// read as C strtoul base 10 does (an empty or malformed cell gives 0 or stops at the first
// non-digit); of two rows with the same number the first one stays. A missing or empty file
// gives an empty bank.

#include <cstdint>
#include <map>
#include <string>

#include "data/QusData.h"

class QusDBase {
public:
    static constexpr const char* kFileName = "data_new.csv";

    // Loads the bank from "data_new.csv" in the resource directory; true also when it exists.
    static bool Create();
    // The bank, or null before Create().
    static QusDBase* share();
    // Deletes the bank and its questions.
    static void Destroy();

    // Loads a bank from `path`, a resource name or a full path.
    explicit QusDBase(const std::string& path);

    // The question with that number (compared as unsigned, so -1 asks for 4294967295), or null.
    const QusData* GetQus(int number) const;
    int GetCount() const { return static_cast<int>(questions_.size()); }
    // Every question by number, for whole-table checks.
    const std::map<uint32_t, QusData>& GetAll() const { return questions_; }

private:
    std::map<uint32_t, QusData> questions_;
};
