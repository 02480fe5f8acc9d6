#include "engine/TextLayout.h"

#include <algorithm>

namespace eng {

namespace {

// Length of the UTF-8 sequence starting at text[i], or 1 for a byte that does not start one.
size_t sequenceLength(const std::string& text, size_t i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and pass as
    // ASCII.
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length: 0xE7 >> 4 is 0xE, so three bytes.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 1;
    // A sequence cut off by the end of the text counts as one byte, which keeps the loop below
    // inside the string.
    if (i + length > text.size()) return 1;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// Needs a non-empty piece as cut by sequenceLength(). A malformed single byte comes back as its
// own value.
unsigned decode(const std::string& piece) {
    unsigned char lead = static_cast<unsigned char>(piece[0]);
    if (piece.size() == 1) return lead;
    // The mask strips the length bits from the lead byte, and each later byte adds six bits. For
    // C3 A9 the mask is 0x1F, leaving 3, and (3 << 6) | 0x29 gives 0xE9.
    unsigned value = lead & (0xFF >> (piece.size() + 1));
    for (size_t k = 1; k < piece.size(); ++k) {
        value = (value << 6) | (static_cast<unsigned char>(piece[k]) & 0x3F);
    }
    return value;
}

// Ideographs, kana, hangul and full-width forms may break anywhere.
bool breaksAnywhere(unsigned codePoint) {
    return (codePoint >= 0x2E80 && codePoint <= 0x9FFF) ||
           (codePoint >= 0xAC00 && codePoint <= 0xD7AF) ||
           (codePoint >= 0xF900 && codePoint <= 0xFAFF) ||
           (codePoint >= 0xFF00 && codePoint <= 0xFFEF);
}

// Closing punctuation never starts a line: it stays with the character before it.
bool closesPhrase(unsigned codePoint) {
    switch (codePoint) {
        case ',':
        case '.':
        case '!':
        case '?':
        case ';':
        case ':':
        case ')':
        case 0x3001:
        case 0x3002:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x201D:
        case 0x2019:
        case 0xFF01:
        case 0xFF09:
        case 0xFF0C:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF1F:
            return true;
        default:
            return false;
    }
}

bool isDigit(unsigned codePoint) {
    return (codePoint >= '0' && codePoint <= '9') || (codePoint >= 0xFF10 && codePoint <= 0xFF19);
}

enum class TokenKind { Space, Word };
struct Token {
    TokenKind kind;
    std::string text;
};

// Cuts a paragraph into runs of spaces and unbreakable words; joined together, the tokens give
// back the paragraph. In "ab中cd" the ideograph stands alone, giving three words with no space
// between them.
std::vector<Token> tokenize(const std::string& paragraph) {
    std::vector<Token> tokens;
    bool previousBreaksAnywhere = false;
    bool previousIsDigit = false;
    for (const std::string& piece : TextLayout::codePoints(paragraph)) {
        unsigned codePoint = decode(piece);
        bool space = codePoint == ' ' || codePoint == '\t';
        bool anywhere = !space && breaksAnywhere(codePoint);
        TokenKind kind = space ? TokenKind::Space : TokenKind::Word;
        // A number keeps the character after it, its unit ("3点", "10秒"), on its line.
        bool unitOfNumber = anywhere && previousIsDigit;
        // Only a token of the same kind can grow, so punctuation after a space starts a new word.
        // In "3点了", 点 joins the digit before it, while 了 follows no digit and starts its own
        // token.
        bool joins = !tokens.empty() && tokens.back().kind == kind &&
                     (space || closesPhrase(codePoint) || unitOfNumber ||
                      (!anywhere && !previousBreaksAnywhere));
        if (joins) {
            tokens.back().text += piece;
        } else {
            tokens.push_back(Token{kind, piece});
        }
        previousBreaksAnywhere = anywhere;
        previousIsDigit = isDigit(codePoint);
    }
    return tokens;
}

// A word on a line with the spaces typed before it (dropped when it starts the line).
struct Placed {
    std::string spaces;
    std::string text;
};
using PlacedLine = std::vector<Placed>;

// The text of a line; only a paragraph's first line keeps the spaces before its first word.
std::string joinLine(const PlacedLine& line, bool firstOfParagraph) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0 || firstOfParagraph) text += line[i].spaces;
        text += line[i].text;
    }
    return text;
}

// One character that breaks anywhere, with nothing after it but closing punctuation ("命。").
bool isLoneCharacter(const std::string& word) {
    std::vector<std::string> pieces = TextLayout::codePoints(word);
    if (pieces.empty() || !breaksAnywhere(decode(pieces[0]))) return false;
    return std::all_of(pieces.begin() + 1, pieces.end(),
                       [](const std::string& piece) { return closesPhrase(decode(piece)); });
}

// A paragraph's last line holding one character alone takes the last word of the line before
// along with it, when that line keeps a word of its own and the two still fit.
void pullWidow(std::vector<PlacedLine>& lines, int wrapWidth, const TextLayout::Measure& measure) {
    if (lines.size() < 2) return;
    PlacedLine& last = lines.back();
    PlacedLine& before = lines[lines.size() - 2];
    if (last.size() != 1 || before.size() < 2 || !isLoneCharacter(last.front().text)) return;
    PlacedLine joined{before.back(), last.front()};
    if (measure(joinLine(joined, false)) > wrapWidth) return;
    before.pop_back();
    last = joined;
}

void wrapParagraph(const std::string& paragraph, int wrapWidth, const TextLayout::Measure& measure,
                   std::vector<TextLayout::Line>& lines) {
    if (wrapWidth <= 0) {
        lines.push_back({paragraph, paragraph.empty() ? 0 : measure(paragraph)});
        return;
    }
    std::vector<PlacedLine> placed(1);
    std::string pendingSpaces;
    for (const Token& token : tokenize(paragraph)) {
        if (token.kind == TokenKind::Space) {
            pendingSpaces += token.text;
            continue;
        }
        PlacedLine& line = placed.back();
        Placed word{pendingSpaces, token.text};
        pendingSpaces.clear();
        if (line.empty() ||
            measure(joinLine(line, placed.size() == 1) + word.spaces + word.text) <= wrapWidth) {
            line.push_back(word);
        } else {
            placed.push_back({word});
        }
    }
    pullWidow(placed, wrapWidth, measure);
    for (size_t i = 0; i < placed.size(); ++i) {
        std::string text = joinLine(placed[i], i == 0);
        // Trailing spaces of a paragraph are kept: they were typed on purpose.
        if (i + 1 == placed.size()) text += pendingSpaces;
        lines.push_back({text, text.empty() ? 0 : measure(text)});
    }
}

}  // namespace

std::vector<TextLayout::Line> TextLayout::breakLines(const std::string& text, int wrapWidth,
                                                     const Measure& measure) {
    std::vector<Line> lines;
    // Empty text gives no lines at all, whereas a lone newline gives two empty ones.
    if (text.empty()) return lines;
    size_t start = 0;
    while (true) {
        size_t newline = text.find('\n', start);
        std::string paragraph =
            text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        wrapParagraph(paragraph, wrapWidth, measure, lines);
        // Tested after wrapping, so the piece behind the last newline is kept: "a" plus a newline
        // yields "a" and an empty line.
        if (newline == std::string::npos) break;
        start = newline + 1;
    }
    return lines;
}

int TextLayout::widest(const std::vector<Line>& lines) {
    int width = 0;
    for (const auto& line : lines) width = std::max(width, line.width);
    return width;
}

std::vector<std::string> TextLayout::codePoints(const std::string& text) {
    std::vector<std::string> pieces;
    for (size_t i = 0; i < text.size();) {
        size_t length = sequenceLength(text, i);
        pieces.push_back(text.substr(i, length));
        // The length is at least 1, so the loop ends on malformed input as well.
        i += length;
    }
    return pieces;
}

unsigned TextLayout::codePointValue(const std::string& piece) {
    return piece.empty() ? 0 : decode(piece);
}

size_t TextLayout::codePointCount(const std::string& text) {
    size_t count = 0;
    // Takes the same steps as codePoints(), so the count equals its number of pieces without
    // building them.
    for (size_t i = 0; i < text.size(); i += sequenceLength(text, i)) ++count;
    return count;
}

}  // namespace eng
