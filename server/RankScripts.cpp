#include "server/RankScripts.h"

#include "server/FieldChecks.h"
#include "server/JsonReply.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

using httplib::Request;
using httplib::Response;

const int kRankLength = 50;

void SubmitScore(WebGameService& service, const Request& req, Response& res) {
    SignedForm form;
    Account player;
    if (!service.ReadForm(req, res, {{"score", 11}}, form) ||
        !service.Authenticate(req, res, player)) {
        return;
    }
    int32_t score = 0;
    if (!ParseInt32(form.Get("score"), score)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    bool stored = service.store().SubmitScore(player.id, score) == StoreStatus::Ok;
    WebGameService::ReplyCode(res, stored ? kReplyOk : kReplyStoreFailed);
}

void Ranking(WebGameService& service, const Request& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    std::vector<RankEntry> entries;
    if (service.store().Ranking(kRankLength, entries) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    body["rank"] = Json::Value(Json::arrayValue);
    size_t used = WriteJson(body).size();
    for (const RankEntry& entry : entries) {
        Json::Value item(Json::objectValue);
        item["login"] = entry.login;
        item["score"] = std::to_string(entry.score);
        item["avator"] = std::to_string(entry.avatar);
        if (!AppendWithinBudget(body["rank"], item, used)) break;
    }
    WebGameService::Reply(res, body);
}

}  // namespace

void InstallRankScripts(httplib::Server& server, WebGameService& service) {
    server.Post("/webgame/rank_set.php", service.Handler(SubmitScore));
    server.Get("/webgame/rank.php", service.Handler(Ranking));
}
