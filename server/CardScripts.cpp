/*
 * Syncs a player's word cards in both directions. Storing parses the whole batch before the store
 * is called, so one bad line means no card is written. Fetching pages through changes by cursor:
 * the client repeats the call with the returned cursor while "more" is "1".
 */
#include "server/CardScripts.h"

#include <charconv>

#include "server/CardBatch.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

using Response = HttpReply;

const char kStorePath[] = "/webgame/cards_set.php";
const char kFetchPath[] = "/webgame/cards_get.php";

void StoreBatch(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player;
    // The field may hold a full batch of the longest possible lines, so a valid batch is not
    // refused for its length.
    if (!service.ReadForm(req, res, {{"cards", kCardsPerRequest * kMaxCardLineBytes}}, form) ||
        !service.AuthenticateWriter(req, res, player, "card_batches_per_account",
                                    service.limits().cardBatchesPerAccountPerMinute)) {
        return;
    }
    std::vector<StoredCard> cards;
    if (!ParseCardBatch(form.Get("cards"), kCardsPerRequest, cards)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    int stored = 0;
    StoreStatus status = service.store().StoreCards(player.id, cards, kCardsPerPlayer, stored);
    if (status == StoreStatus::LimitReached) {
        return service.RefuseByLimit(req, res, "cards_per_player");
    }
    if (status != StoreStatus::Ok) return WebGameService::ReplyCode(res, kReplyStoreFailed);
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    body["stored"] = std::to_string(stored);
    // Whatever the store did not keep counts as ignored: 200 cards sent with 180 stored gives 20.
    body["ignored"] = std::to_string(cards.size() - static_cast<size_t>(stored));
    WebGameService::Reply(res, body);
}

bool ReadCursor(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    // from_chars alone would accept a leading minus sign, so only digits are let through.
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    auto read = std::from_chars(text.data(), text.data() + text.size(), out);
    // Nineteen digits can still overflow: 9999999999999999999 is above the int64_t maximum of
    // 9223372036854775807, sets an error and is refused.
    return read.ec == std::errc() && read.ptr == text.data() + text.size();
}

void FetchChanges(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player;
    if (!service.ReadForm(req, res, {{"cursor", 19}}, form) ||
        !service.Authenticate(req, res, player)) {
        return;
    }
    int64_t cursor = 0;
    if (!ReadCursor(form.Get("cursor"), cursor)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    GameStore& store = service.store();
    std::vector<StoredCard> cards;
    int64_t latest = 0;
    // One more than a reply holds, to tell whether more follow.
    StoreStatus status =
        store.CardsChangedAfter(player.id, cursor, kCardsPerRequest + 1, cards, latest);
    // With cursor 900 and latest change 350, the client's cursor does not fit this history, so
    // everything is read again from 0.
    if (status == StoreStatus::Ok && cursor > latest) {
        cursor = 0;
        status = store.CardsChangedAfter(player.id, cursor, kCardsPerRequest + 1, cards, latest);
    }
    if (status != StoreStatus::Ok) return WebGameService::ReplyCode(res, kReplyStoreFailed);
    // 201 cards read means more follow; the extra one is cut off and comes first in the next
    // fetch.
    bool more = cards.size() > static_cast<size_t>(kCardsPerRequest);
    if (more) cards.resize(kCardsPerRequest);
    std::string batch;
    for (const StoredCard& card : cards) batch += CardLine(card);
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    body["cards"] = batch;
    // Taken after the cut, so it names the last card really sent. With no cards the cursor stays
    // as it is, or 0 after the restart above.
    body["cursor"] = std::to_string(cards.empty() ? cursor : cards.back().changed);
    body["more"] = more ? "1" : "0";
    WebGameService::Reply(res, body);
}

}  // namespace

void InstallCardScripts(ScriptRouter& router, WebGameService& service) {
    router.Post(kStorePath, service.Handler(StoreBatch));
    // A POST although it only reads cards, because the cursor arrives as a form field.
    router.Post(kFetchPath, service.Handler(FetchChanges));
}

const std::vector<std::string>& CardBatchScripts() {
    static const std::vector<std::string> scripts = {kStorePath};
    return scripts;
}
