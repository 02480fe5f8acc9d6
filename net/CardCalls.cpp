#include "net/CardCalls.h"

#include <charconv>
#include <string>

#include "net/CardWire.h"

namespace {

// A batch's body: each line at most 192 bytes, Base64 adds a third, and the field's name
// and the sign add a few dozen.
const size_t kMaxBatchBody = kCardsPerCall * 192 * 4 / 3 + 128;

bool ReadCursor(const std::string& text, int64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    auto read = std::from_chars(text.data(), text.data() + text.size(), out);
    return read.ec == std::errc();
}

}  // namespace

ReplyStatus StoreCards(const std::vector<learning::CardRef>& cards) {
    if (cards.size() > kCardsPerCall) return ReplyStatus::NoReply;
    for (const learning::CardRef& card : cards) {
        if (!IsSendableCard(card)) return ReplyStatus::NoReply;
    }
    Json::Value reply;
    return CallBatchScript("cards_set.php", {{"cards", CardLinesOf(cards)}}, kMaxBatchBody, reply);
}

ReplyStatus FetchCardChanges(int64_t cursor, CardPage& page) {
    page = CardPage();
    Json::Value reply;
    ReplyStatus status = CallBatchScript("cards_get.php", {{"cursor", std::to_string(cursor)}},
                                         kMaxRequestText, reply);
    if (status != ReplyStatus::Ok) return status;
    CardPage read;
    std::string more = TextMember(reply, "more");
    if (!HasMember(reply, "cards") || !reply["cards"].isString() ||
        !ReadCardLines(reply["cards"].asString(), read.cards) ||
        read.cards.size() > kCardsPerCall ||
        !ReadCursor(TextMember(reply, "cursor"), read.cursor) || (more != "0" && more != "1")) {
        return ReplyStatus::Unreadable;
    }
    read.more = more == "1";
    page = std::move(read);
    return ReplyStatus::Ok;
}
