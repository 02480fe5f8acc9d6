/*
 * Maps a login to its card file and moves a deck between that file and memory. Loading ends in one
 * of three ways: no file gives an empty deck, a good file gives its deck, and one that does not
 * parse gives an empty deck after an attempt to rename it.
 */
#include "data/CardFile.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "data/WholeFileWrite.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

std::string Hex(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    // Unsigned, so a byte above 127 still shifts to an index of 0 to 15. "Al" becomes "416c".
    for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

}  // namespace

std::string CardFilePath(const std::string& login) {
    return eng::FileUtils::getInstance()->getWritablePath() + "cards-" + Hex(login) + ".txt";
}

CardFileLoad LoadCardFile(const std::string& login, int64_t now) {
    CardFileLoad load;
    const std::string path = CardFilePath(login);
    std::vector<unsigned char> bytes;
    // No file yet: a player who has not played a book.
    if (!eng::FileUtils::getInstance()->getFileDataQuietly(path, bytes)) return load;
    std::optional<learning::Deck> deck =
        learning::Deck::Parse(std::string(bytes.begin(), bytes.end()));
    if (deck) {
        load.deck = std::move(*deck);
        return load;
    }
    // Kept, not overwritten: the next save would otherwise replace what may still be read.
    const std::string aside = path + ".bad-" + std::to_string(now);
    // The name is reported only after the rename succeeded, so a filled setAside means the file
    // really moved.
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        load.setAside = aside;
        eng::LogWarning("cards: %s did not parse; kept as %s, a fresh deck starts", path.c_str(),
                        aside.c_str());
    }
    return load;
}

bool SaveCardFile(const std::string& login, const learning::Deck& deck) {
    const std::string text = deck.Serialize();
    return WriteWholeFile(CardFilePath(login), text.data(), text.size());
}
