#pragma once
// Checks of the word books under a books folder (Data/books) against what the quiz and the
// book panel rely on: the manifest's rows; each book a question table the bank loads, with
// four different choices, none of which but the right one is a dictionary meaning of the
// question's word; one question per headword across all books; its side table with a row per
// question; no control character or broken UTF-8 anywhere; and every question and choice
// fitting its slot on the quiz screen (QuizTextFit); and, given the unfit words (UnfitWords),
// no headword and no choice among them.
//
// Each problem is one line of text naming the file, the row or question, and what is wrong.

#include <set>
#include <string>
#include <vector>

class QuizTextFit;

// `fit` may be null to skip the text-fit checks (a test of the other checks); `unfit` may be
// null to skip the check of the unfit words.
std::vector<std::string> CheckBookShelf(const std::string& booksDirectory, const QuizTextFit* fit,
                                        const std::set<std::string>* unfit = nullptr);
