/*
 * Remembers each player's chosen book in one JSON file in the writable directory, keyed by login
 * under "players". Loading and storing both begin with ReadChoices, and storing writes the whole
 * file back with one entry replaced, so the other players' entries survive.
 */
#include "data/BookChoice.h"

#include <json/json.h>

#include <sstream>
#include <vector>

#include "data/WholeFileWrite.h"
#include "engine/FileUtils.h"

namespace {

const char* const kFileName = "book.json";

std::string ChoicePath() {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
}

Json::Value ReadChoices() {
    std::vector<unsigned char> bytes;
    Json::Value root;
    if (!eng::FileUtils::getInstance()->getFileDataQuietly(ChoicePath(), bytes)) return root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    // A fresh null value is returned because a failed parse can leave root partly filled. Callers
    // take null as no choices, so the next store starts a new file in place of an unreadable one.
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject())
        return Json::Value();
    return root;
}

}  // namespace

BookChoice LoadChosenBook(const std::string& login) {
    BookChoice choice;
    const Json::Value root = ReadChoices();
    const Json::Value& players = root["players"];
    if (!players.isObject()) return choice;
    const Json::Value& entry = players[login];
    // An empty book counts as no choice, and its unsent flag is then ignored too.
    if (!entry.isObject() || !entry["book"].isString() || entry["book"].asString().empty())
        return choice;
    choice.book = entry["book"].asString();
    choice.unsent = entry["unsent"].isBool() && entry["unsent"].asBool();
    return choice;
}

bool StoreChosenBook(const std::string& login, const BookChoice& choice) {
    Json::Value root = ReadChoices();
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    if (!root["players"].isObject()) root["players"] = Json::Value(Json::objectValue);
    Json::Value entry(Json::objectValue);
    entry["book"] = choice.book;
    entry["unsent"] = choice.unsent;
    root["players"][login] = entry;
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), root) + "\n";
    return WriteWholeFile(ChoicePath(), text.data(), text.size());
}
