#include "server/ChatScripts.h"

#include "server/FieldChecks.h"
#include "server/JsonReply.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

using httplib::Request;
using httplib::Response;

const size_t kMaxMessageBytes = 1023;
const int kMessagesPerReply = 50;

void PostMessage(WebGameService& service, const Request& req, Response& res) {
    SignedForm form;
    Account player, receiver;
    if (!service.ReadForm(req, res, {{"frdlogin", 31}, {"msg", kMaxMessageBytes}}, form) ||
        !service.Authenticate(req, res, player)) {
        return;
    }
    if (!IsValidText(form.Get("msg"), kMaxMessageBytes)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    if (!IsValidLogin(form.Get("frdlogin"))) {
        return WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
    }
    StoreStatus status = service.store().FindAccount(form.Get("frdlogin"), receiver);
    if (status == StoreStatus::NotFound) return WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
    if (status == StoreStatus::Ok) {
        status = service.store().QueueMessage(player.id, receiver.id, form.Get("msg"));
    }
    WebGameService::ReplyCode(res, status == StoreStatus::Ok ? kReplyOk : kReplyStoreFailed);
}

// Each message goes out once: those in the reply leave the queue, those that did not fit
// in it wait for the next fetch.
void FetchMessages(WebGameService& service, const Request& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    std::vector<ChatMessage> waiting;
    if (service.store().PeekMessages(player.id, kMessagesPerReply, waiting) != StoreStatus::Ok) {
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
        if (!AppendWithinBudget(body["msg"], item, used)) break;
        lastSent = message.id;
    }
    if (lastSent != 0 && service.store().DropMessagesUpTo(player.id, lastSent) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    WebGameService::Reply(res, body);
}

}  // namespace

void InstallChatScripts(httplib::Server& server, WebGameService& service) {
    server.Post("/webgame/chat_post.php", service.Handler(PostMessage));
    server.Get("/webgame/chat.php", service.Handler(FetchMessages));
}
