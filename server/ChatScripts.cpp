#include "server/ChatScripts.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "server/FieldChecks.h"
#include "server/JsonReply.h"
#include "server/ReplyCode.h"
#include "server/Sha256.h"
#include "server/WebGameService.h"

namespace {

using Response = HttpReply;

const size_t kMaxMessageBytes = 1023;

std::string ToBytes(const std::array<uint8_t, 32>& digest) {
    return std::string(digest.begin(), digest.end());
}
const int kMessagesPerReply = 50;

void PostMessage(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player, receiver;
    if (!service.ReadForm(req, res, {{"frdlogin", 31}, {"msg", kMaxMessageBytes}}, form) ||
        !service.AuthenticateWriter(req, res, player)) {
        return;
    }
    // Control characters other than line breaks and tabs would never fit a reply the game can
    // read, so none are stored.
    if (!IsValidMessage(form.Get("msg"), kMaxMessageBytes)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    if (!IsValidLogin(form.Get("frdlogin"))) {
        return WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
    }
    if (!service.WithinRate(req, res, "chat_messages_per_account", std::to_string(player.id),
                            service.limits().chatMessagesPerAccountPerMinute)) {
        return;
    }
    if (!service.dailyRates().Allow(std::to_string(player.id),
                                    service.limits().chatMessagesPerAccountPerDay)) {
        return service.RefuseByLimit(req, res, "chat_messages_per_account_per_day");
    }
    StoreStatus status = service.store().FindAccount(form.Get("frdlogin"), receiver);
    if (status == StoreStatus::NotFound) return WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
    // The game writes only to friends, and to players on either side of a waiting friend
    // request (its friend panel lists those too); a stranger's inbox is not open to anyone.
    if (status == StoreStatus::Ok) {
        // A full inbox drops its oldest: the sender is answered as for any other message.
        status = service.store().QueueMessage(player.id, receiver.id, form.Get("msg"),
                                              service.chatBounds(), time(nullptr));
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

// Delivery is acknowledged through a cookie: a reply with messages sets "tesvo_chat" to a
// token for the last message it carried, and the next fetch that carries it shows that reply
// arrived, so only then do its messages leave the queue. A reply lost on the way leaves the
// cookie as it was and its messages go out again. A client that sends no such cookie (yet)
// gets each message once, as it leaves the queue with the reply. An empty reply to a fetch
// without the cookie sets one for "nothing yet", so that a client that keeps cookies is
// covered from its next reply on.
const char kChatAckCookie[] = "tesvo_chat";

// HMAC-SHA-256 (RFC 2104).
std::array<uint8_t, 32> Hmac(const std::string& key, const std::string& message) {
    const size_t kBlock = 64;
    std::string block = key.size() > kBlock ? ToBytes(Sha256(key)) : key;
    block.resize(kBlock, '\0');
    std::string inner(kBlock, '\0'), outer(kBlock, '\0');
    for (size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    return Sha256(outer + ToBytes(Sha256(inner + message)));
}

// The token for message `lastId` of `account`: the number hidden under a pad and a tag that
// only the service can make, both keyed with the account's password record, which never
// leaves the service. Nothing in it names the account or a message in clear.
std::string AckToken(const Account& account, int64_t lastId) {
    std::array<uint8_t, 32> pad = Hmac(account.passwordRecord, "chat pad");
    uint64_t hidden = static_cast<uint64_t>(lastId);
    for (int i = 0; i < 8; ++i)
        hidden ^= static_cast<uint64_t>(pad[static_cast<size_t>(i)]) << (8 * i);
    char number[17];
    std::snprintf(number, sizeof number, "%016llx", static_cast<unsigned long long>(hidden));
    std::array<uint8_t, 32> tag = Hmac(account.passwordRecord, std::string("chat ack ") + number);
    std::string token = number;
    for (int i = 0; i < 8; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", tag[static_cast<size_t>(i)]);
        token += hex;
    }
    return token;
}

// The last message id the cookie header acknowledges for `account`, or -1 for none (or for
// a token that is not the service's own).
int64_t AcknowledgedMessage(const std::string& cookieHeader, const Account& account) {
    std::string prefix = std::string(kChatAckCookie) + "=";
    size_t start = 0;
    while ((start = cookieHeader.find(prefix, start)) != std::string::npos) {
        bool atPairStart =
            start == 0 || cookieHeader[start - 1] == ' ' || cookieHeader[start - 1] == ';';
        size_t value = start + prefix.size();
        std::string token = cookieHeader.substr(value, 32);
        if (atPairStart && token.size() == 32 &&
            token.find_first_not_of("0123456789abcdef") == std::string::npos) {
            uint64_t hidden = std::stoull(token.substr(0, 16), nullptr, 16);
            std::array<uint8_t, 32> pad = Hmac(account.passwordRecord, "chat pad");
            for (int i = 0; i < 8; ++i) {
                hidden ^= static_cast<uint64_t>(pad[static_cast<size_t>(i)]) << (8 * i);
            }
            int64_t lastId = static_cast<int64_t>(hidden);
            if (lastId >= 0 && AckToken(account, lastId) == token) return lastId;
        }
        start = value;
    }
    return -1;
}

std::string ChatAckSetCookie(const Account& account, int64_t lastId, bool secure) {
    return std::string(kChatAckCookie) + "=" + AckToken(account, lastId) +
           "; Path=/webgame/; Max-Age=2592000; HttpOnly" + (secure ? "; Secure" : "");
}

// The oldest message always goes out, shortened if it alone would not fit, so that no
// message can block the queue.
void FetchMessages(WebGameService& service, const HttpRequest& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    GameStore& store = service.store();
    // The session gives the account without its password record, the key of the token.
    Account keyed;
    if (store.FindAccount(player.login, keyed) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    int64_t acknowledged = AcknowledgedMessage(req.get_header_value("Cookie"), keyed);
    if (acknowledged > 0 && store.DropMessagesUpTo(player.id, acknowledged) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    std::vector<ChatMessage> waiting;
    int64_t notBefore = time(nullptr) - service.chatBounds().lifetimeSeconds;
    if (store.PeekMessages(player.id, kMessagesPerReply, notBefore, waiting) != StoreStatus::Ok) {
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
        res.set_header("Set-Cookie", ChatAckSetCookie(keyed, lastSent, service.SecureCookies(req)));
    } else if (acknowledged < 0) {
        // Nothing to acknowledge yet: a client that keeps this cookie has its next reply's
        // messages kept until it shows that reply arrived.
        res.set_header("Set-Cookie", ChatAckSetCookie(keyed, 0, service.SecureCookies(req)));
    }
    WebGameService::Reply(res, body);
}

}  // namespace

void InstallChatScripts(ScriptRouter& router, WebGameService& service) {
    router.Post("/webgame/chat_post.php", service.Handler(PostMessage));
    router.Get("/webgame/chat.php", StoreUse::Writes, service.Handler(FetchMessages));
}
