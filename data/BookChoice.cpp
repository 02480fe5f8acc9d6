#include "data/BookChoice.h"

#include <json/json.h>

#include <sstream>
#include <vector>

#include "data/BookShelf.h"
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
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject())
        return Json::Value();
    return root;
}

}  // namespace

std::string LoadChosenBook(const std::string& login) {
    const Json::Value root = ReadChoices();
    const Json::Value& players = root["players"];
    if (!players.isObject()) return BookShelf::kClassicId;
    const Json::Value& book = players[login];
    return book.isString() && !book.asString().empty() ? book.asString() : BookShelf::kClassicId;
}

bool StoreChosenBook(const std::string& login, const std::string& book) {
    Json::Value root = ReadChoices();
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    if (!root["players"].isObject()) root["players"] = Json::Value(Json::objectValue);
    root["players"][login] = book;
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), root) + "\n";
    return WriteWholeFile(ChoicePath(), text.data(), text.size());
}
