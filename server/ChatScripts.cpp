#include "server/ChatScripts.h"

#include "server/FieldChecks.h"
#include "server/JsonReply.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

using Request = HttpRequest;
using Response = HttpReply;

const size_t kMaxMessageBytes = 1023;
const int kMessagesPerReply = 50;

void PostMessage(WebGameService& service, const Request& req, Response& res) {
    SignedForm form;
    Account player, receiver;
    if (!service.ReadForm(req, res, {{"frdlogin", 31}, {"msg", kMaxMessageBytes}}, form) ||
        !service.Authenticate(req, res, player)) {
        return;
    }
    // Control characters would never fit a reply the game can read, so none are stored.
    if (!IsValidText(form.Get("msg"), kMaxMessageBytes)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    if (!IsValidLogin(form.Get("frdlogin"))) {
        return WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
    }
    if (!service.WithinRate(req, res, "chat_messages_per_account", std::to_string(player.id),
                            service.limits().chatMessagesPerAccountPerMinute)) {
        return;
    }
    StoreStatus status = service.store().FindAccount(form.Get("frdlogin"), receiver);
    if (status == StoreStatus::NotFound) return WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
    // The game writes only to friends; a stranger's inbox is not open to anyone.
    if (status == StoreStatus::Ok) {
        status = service.store().QueueMessage(player.id, receiver.id, form.Get("msg"),
                                              service.limits().chatToFriendsOnly);
    }
    if (status == StoreStatus::NotFound) return WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
    WebGameService::ReplyCode(res, status == StoreStatus::Ok ? kReplyOk : kReplyStoreFailed);
}

// Cuts `text` to at most `bytes`, never inside a UTF-8 character.
std::string CutToBytes(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return text.substr(0, end);
}

// Delivery is acknowledged through a cookie: a reply with messages sets "tesvo_chat" to
// "ACCOUNT.LAST", and the next fetch that carries it shows that reply arrived, so only then
// do its messages leave the queue. A reply lost on the way leaves the cookie as it was and
// its messages go out again. A client that sends no such cookie (yet) gets each message once,
// as it leaves the queue with the reply.
const char kChatAckCookie[] = "tesvo_chat";

// The last message id the cookie header acknowledges for `accountId`, or -1 for none.
int64_t AcknowledgedMessage(const std::string& cookieHeader, int64_t accountId) {
    std::string prefix = std::string(kChatAckCookie) + "=" + std::to_string(accountId) + ".";
    size_t start = 0;
    while ((start = cookieHeader.find(prefix, start)) != std::string::npos) {
        bool atPairStart =
            start == 0 || cookieHeader[start - 1] == ' ' || cookieHeader[start - 1] == ';';
        size_t digits = start + prefix.size();
        size_t end = cookieHeader.find_first_not_of("0123456789", digits);
        if (end == std::string::npos) end = cookieHeader.size();
        if (atPairStart && end > digits && end - digits <= 18) {
            return std::stoll(cookieHeader.substr(digits, end - digits));
        }
        start = digits;
    }
    return -1;
}

std::string ChatAckSetCookie(int64_t accountId, int64_t lastId) {
    return std::string(kChatAckCookie) + "=" + std::to_string(accountId) + "." +
           std::to_string(lastId) + "; Path=/webgame/; Max-Age=2592000; HttpOnly";
}

// The oldest message always goes out, shortened if it alone would not fit, so that no
// message can block the queue.
void FetchMessages(WebGameService& service, const Request& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    GameStore& store = service.store();
    int64_t acknowledged = AcknowledgedMessage(req.get_header_value("Cookie"), player.id);
    if (acknowledged > 0 && store.DropMessagesUpTo(player.id, acknowledged) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    std::vector<ChatMessage> waiting;
    if (store.PeekMessages(player.id, kMessagesPerReply, waiting) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    body["msg"] = Json::Value(Json::arrayValue);
    size_t used = WriteJson(body).size();
    int64_t lastSent = 0;
    for (const ChatMessage& message : waiting) {
        Json::Value item(Json::objectValue);
        item["acc"] = message.senderLogin;
        item["name"] = message.senderName;
        item["msg"] = message.text;
        if (lastSent == 0) {
            // Halving until it fits: escaping makes the written size at most six times the
            // text's, so a few rounds suffice.
            size_t keep = message.text.size();
            while (WriteJson(item).size() + 1 + used > kReplyBudget && keep > 0) {
                keep /= 2;
                item["msg"] = CutToBytes(message.text, keep);
            }
        }
        if (!AppendWithinBudget(body["msg"], item, used)) break;
        lastSent = message.id;
    }
    if (lastSent != 0) {
        if (acknowledged < 0 && store.DropMessagesUpTo(player.id, lastSent) != StoreStatus::Ok) {
            return WebGameService::ReplyCode(res, kReplyStoreFailed);
        }
        res.set_header("Set-Cookie", ChatAckSetCookie(player.id, lastSent));
    }
    WebGameService::Reply(res, body);
}

}  // namespace

void InstallChatScripts(ScriptRouter& router, WebGameService& service) {
    router.Post("/webgame/chat_post.php", service.Handler(PostMessage));
    router.Get("/webgame/chat.php", StoreUse::Writes, service.Handler(FetchMessages));
}
