// bankcheck QUESTIONS.csv GIFTS.csv: reports every row of the two content tables that breaks
// what the quiz expects. Exit status 0 when both are clean, 1 when a problem was found, 2 on
// wrong usage.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/bankcheck/BankCheck.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bankcheck QUESTIONS.csv GIFTS.csv\n");
        return 2;
    }
    // The game's readers resolve relative names against the resource directory; the checker's
    // arguments are relative to where it was started.
    std::error_code error;
    const std::string questions = std::filesystem::absolute(argv[1], error).string();
    const std::string gifts = std::filesystem::absolute(argv[2], error).string();

    auto problems = CheckQuestionTable(questions);
    const auto giftProblems = CheckGiftTable(gifts);
    problems.insert(problems.end(), giftProblems.begin(), giftProblems.end());
    for (const std::string& line : problems) std::printf("%s\n", line.c_str());
    if (!problems.empty()) {
        std::printf("bankcheck: %zu problem(s)\n", problems.size());
        return 1;
    }
    std::printf("bankcheck: tables OK\n");
    return 0;
}
