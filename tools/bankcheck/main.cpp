// bankcheck QUESTIONS.csv GIFTS.csv: reports every row of the two content tables that breaks
// what the quiz expects.
// bankcheck --books DIR [PICTURES] [--unfit FILE]: reports every problem of the word books in
// DIR (its manifest.csv and the files it names); texts are measured in the quiz's slots, sized
// from the game's pictures in PICTURES (default: DIR/..); with --unfit, no headword or choice
// may be one of the words FILE lists (tools/wordbook/unfit.txt).
// Exit status 0 when everything is clean, 1 when a problem was found, 2 on wrong usage.

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tools/bankcheck/BankCheck.h"
#include "tools/bankcheck/BookCheck.h"
#include "tools/bankcheck/QuizTextFit.h"
#include "tools/bankcheck/UnfitWords.h"

namespace {

int Report(const std::vector<std::string>& problems, const char* clean) {
    for (const std::string& line : problems) std::printf("%s\n", line.c_str());
    if (!problems.empty()) {
        std::printf("bankcheck: %zu problem(s)\n", problems.size());
        return 1;
    }
    std::printf("bankcheck: %s\n", clean);
    return 0;
}

// The game's readers resolve relative names against the resource directory; the checker's
// arguments are relative to where it was started.
std::string Absolute(const char* path) {
    std::error_code error;
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

// `unfitList` empty: no check of the unfit words.
int CheckBooks(const std::string& books, const std::string& pictures,
               const std::string& unfitList) {
    std::set<std::string> unfit;
    if (!unfitList.empty() && !ReadUnfitWords(unfitList, unfit)) {
        return Report({unfitList + ": the list of unfit words does not load"}, "");
    }
    const QuizTextFit fit(pictures);
    auto problems =
        CheckBookShelf(books, fit.IsReady() ? &fit : nullptr, unfitList.empty() ? nullptr : &unfit);
    if (!fit.IsReady()) {
        problems.push_back(pictures +
                           ": the quiz's pictures or font do not load; texts were not measured");
    }
    return Report(problems, "books OK");
}

}  // namespace

int main(int argc, char** argv) {
    std::string unfitList;
    if (argc >= 5 && std::string(argv[argc - 2]) == "--unfit") {
        unfitList = Absolute(argv[argc - 1]);
        argc -= 2;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--books") {
        const std::string books = Absolute(argv[2]);
        const std::string pictures =
            argc == 4 ? Absolute(argv[3]) : std::filesystem::path(books).parent_path().string();
        return CheckBooks(books, pictures, unfitList);
    }
    if (argc != 3 || !unfitList.empty()) {
        std::fprintf(stderr,
                     "usage: bankcheck QUESTIONS.csv GIFTS.csv\n"
                     "       bankcheck --books DIR [PICTURES] [--unfit FILE]\n");
        return 2;
    }
    const std::string questions = Absolute(argv[1]);
    const std::string gifts = Absolute(argv[2]);
    auto problems = CheckQuestionTable(questions);
    const auto giftProblems = CheckGiftTable(gifts);
    problems.insert(problems.end(), giftProblems.begin(), giftProblems.end());
    return Report(problems, "tables OK");
}
