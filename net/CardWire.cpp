#include "net/CardWire.h"

#include <utility>

#include "learning/CardLine.h"

bool IsSendableCard(const learning::CardRef& card) {
    return learning::FitsCardLine(card);
}

std::string CardLinesOf(const std::vector<learning::CardRef>& cards) {
    std::string lines;
    for (const learning::CardRef& card : cards) lines += learning::WriteCardLine(card);
    return lines;
}

bool ReadCardLines(const std::string& text, std::vector<learning::CardRef>& out) {
    out.clear();
    std::vector<learning::CardRef> cards;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) return false;
        learning::CardRef card;
        if (!learning::ReadCardLine(text.substr(start, end - start), card)) return false;
        cards.push_back(std::move(card));
        start = end + 1;
    }
    out = std::move(cards);
    return true;
}
