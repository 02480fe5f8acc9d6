/*
 * Writes JSON values as compact text and adds items to a list only while the reply's byte count
 * allows.
 */
#include "server/JsonReply.h"

namespace {

const Json::StreamWriterBuilder& Writer() {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return builder;
}

}  // namespace

std::string WriteJson(const Json::Value& value) {
    return Json::writeString(Writer(), value);
}

bool AppendWithinBudget(Json::Value& array, const Json::Value& item, size_t& used) {
    size_t size = WriteJson(item).size() + 1;  // and its comma
    // A total of exactly 4000 still fits: 3960 used plus 39 bytes and a comma.
    if (used + size > kReplyBudget) return false;
    array.append(item);
    used += size;
    return true;
}
