#include "net/BookChoiceCalls.h"

#include <vector>

#include "net/WebCall.h"

namespace {

bool IsBookId(const std::string& book) {
    if (book.empty() || book.size() > 32) return false;
    for (char c : book) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

}  // namespace

bool SetChosenBook(const std::string& book) {
    if (!IsBookId(book)) return false;
    std::vector<FormField> fields = {{"book", book}};
    Json::Value reply;
    return CallScript("book_set.php", &fields, true, reply) == ReplyStatus::Ok;
}

bool GetChosenBook(std::string& book) {
    Json::Value reply;
    if (CallScript("book_get.php", nullptr, true, reply) != ReplyStatus::Ok) return false;
    if (!HasMember(reply, "book")) {
        book.clear();
        return true;
    }
    std::string stored = TextMember(reply, "book");
    if (!IsBookId(stored)) return false;
    book = stored;
    return true;
}
