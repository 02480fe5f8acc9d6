#pragma once
// Checks of the game's two content tables against what the quiz relies on: questions 0..59
// present, each with an answer 0..3 and four different, non-empty choices; gifts for the
// months 0..11, each of a known kind that gives something. Tables are read with the game's own
// readers, plus a look at the raw cells for what the readers silently let through (numbers
// with junk, rows split by a comma inside a text, duplicate numbers).
//
// Each problem is one line of text naming the table, the row or number, and what is wrong.

#include <string>
#include <vector>

// Questions the quiz asks: levels 0..5, ten each.
constexpr int kBankQuestionCount = 60;
constexpr int kBankMonthCount = 12;

// Questions 0..questionCount-1 must be there (a word book holds as many as its manifest says).
std::vector<std::string> CheckQuestionTable(const std::string& path,
                                            int questionCount = kBankQuestionCount);
std::vector<std::string> CheckGiftTable(const std::string& path);
