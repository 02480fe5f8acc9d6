#pragma once
// QusData: one quiz question, owned by the question bank.

#include <cstdint>
#include <string>

struct QusData {
    std::string question;  // the word or phrase asked about
    std::string ans0;      // the four choices
    std::string ans1;
    std::string ans2;
    std::string ans3;
    uint32_t answer = 0;  // number of the right choice: 0 for ans0 ... 3 for ans3

    // The choice with that number (0..3); the empty text for any other number.
    const std::string& Choice(uint32_t number) const;
};
