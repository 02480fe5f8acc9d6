/*
 * Gathers the words in a set of its own and adds them to the caller's at the end.
 */
#include "tools/bankcheck/UnfitWords.h"

#include <fstream>
#include <sstream>

bool ReadUnfitWords(const std::string& path, std::set<std::string>& words) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::set<std::string> read;
    std::string line;
    while (std::getline(file, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        std::istringstream entries(line.substr(0, line.find('#')));
        std::string entry;
        while (entries >> entry) read.insert(entry);
    }
    words.insert(read.begin(), read.end());
    return true;
}
