/*
 * Takes in players' scores and serves the ranking as JSON, with the service's rank cache linking
 * the two. A stored score that rose drops the cached reply, and the next ranking request rebuilds
 * it from the store through WriteRanking. Both handlers identify the player before they touch the
 * store or the cache.
 */
#include "server/RankScripts.h"

#include "server/FieldChecks.h"
#include "server/JsonReply.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

using Response = HttpReply;

const int kRankLength = 50;

void SubmitScore(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player;
    if (!service.ReadForm(req, res, {{"score", 11}}, form) ||
        !service.AuthenticateWriter(req, res, player)) {
        return;
    }
    int32_t score = 0;
    // No game reaches a score above the highest one, nor below 0.
    if (!ParseInt32(form.Get("score"), score) || score < 0 ||
        score > service.limits().highestScore) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    // The store comes before Invalidate: in the other order, a ranking request between the two
    // could cache the old list again.
    StoreStatus status = service.store().SubmitScore(player.id, score);
    // Only a score that rose can change the ranking: a flood of low scores keeps the cache.
    if (status == StoreStatus::Ok) service.rankCache().Invalidate();
    // Exists also answers kReplyOk, so a score that did not rise is no error to the client.
    bool kept = status == StoreStatus::Ok || status == StoreStatus::Exists;
    WebGameService::ReplyCode(res, kept ? kReplyOk : kReplyStoreFailed);
}

// The ranking is the same for every player: written once, then served from the cache.
bool WriteRanking(GameStore& store, std::string& reply) {
    std::vector<RankEntry> entries;
    Json::Value body(Json::objectValue);
    if (store.Ranking(kRankLength, entries) != StoreStatus::Ok) {
        body["code"] = kReplyStoreFailed;
        reply = WriteJson(body);
        // False keeps the failure reply out of the cache; this caller still gets it, and the next
        // request asks the store again.
        return false;
    }
    body["code"] = kReplyOk;
    body["rank"] = Json::Value(Json::arrayValue);
    // Counting starts from the reply with an empty list, so the budget covers the code and
    // brackets too.
    size_t used = WriteJson(body).size();
    for (const RankEntry& entry : entries) {
        Json::Value item(Json::objectValue);
        item["login"] = entry.login;
        // Numbers go out as JSON strings: a score of 1200 is sent as "1200".
        item["score"] = std::to_string(entry.score);
        item["avator"] = std::to_string(entry.avatar);
        // The first entry that does not fit ends the list; the shorter ranking still counts as a
        // success and is cached.
        if (!AppendWithinBudget(body["rank"], item, used)) break;
    }
    reply = WriteJson(body);
    return true;
}

void Ranking(WebGameService& service, const HttpRequest& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    GameStore& store = service.store();
    res.set_shared_content(service.rankCache().Get(
                               [&store](std::string& reply) { return WriteRanking(store, reply); }),
                           "application/json");
}

}  // namespace

void InstallRankScripts(ScriptRouter& router, WebGameService& service) {
    router.Post("/webgame/rank_set.php", service.Handler(SubmitScore));
    router.Get("/webgame/rank.php", StoreUse::Reads, service.Handler(Ranking));
}
