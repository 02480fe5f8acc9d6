#include "server/FriendScripts.h"

#include <algorithm>
#include <ctime>

#include "server/FieldChecks.h"
#include "server/JsonReply.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

using Response = HttpReply;

// No reply holds more waiting requests than this (the shortest entry, {"acc_login":"a"},
// and its comma take 18 bytes), so none past it is read, whatever the cap.
const int kMostRequestsListed = static_cast<int>(kReplyBudget / 18);

// What "user_time" says for a friend who was never asked to cheer: a date no day matches.
const char kNeverCheered[] = "0-0-0 00:00:00";

// Reads the signed form and the session (every friend script stores, so one write counts
// against the player's rate), then finds the player named by "frdlogin". On any failure the
// refusal is written and false returned.
bool ReadFriendRequest(WebGameService& service, const HttpRequest& req, Response& res,
                       const std::vector<FieldRule>& rules, SignedForm& form, Account& player,
                       Account& other) {
    if (!service.ReadForm(req, res, rules, form) || !service.AuthenticateWriter(req, res, player)) {
        return false;
    }
    if (!IsValidLogin(form.Get("frdlogin"))) {
        WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
        return false;
    }
    StoreStatus status = service.store().FindAccount(form.Get("frdlogin"), other);
    if (status != StoreStatus::Ok) {
        WebGameService::ReplyCode(
            res, status == StoreStatus::NotFound ? kReplyNoSuchPlayer : kReplyStoreFailed);
        return false;
    }
    return true;
}

// LimitReached has no case and would come out as kReplyStoreFailed, so a caller whose store call
// can return it must deal with it first, as AddFriend does.
int CodeOf(StoreStatus status) {
    switch (status) {
        case StoreStatus::Ok:
            return kReplyOk;
        case StoreStatus::NotFound:
            return kReplyNoSuchPlayer;
        case StoreStatus::Exists:
            return kReplyExists;
        default:
            return kReplyStoreFailed;
    }
}

void ListFriends(WebGameService& service, const HttpRequest& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    std::vector<FriendEntry> friends;
    if (service.store().Friends(player.id, friends) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    body["friends"] = Json::Value(Json::arrayValue);
    size_t used = WriteJson(body).size();
    for (const FriendEntry& entry : friends) {
        Json::Value item(Json::objectValue);
        item["frd_login"] = entry.login;
        item["frd_avator"] = std::to_string(entry.avatar);
        item["frd_name"] = entry.name;
        item["user_time"] = entry.cheerTime.empty() ? kNeverCheered : entry.cheerTime;
        if (!AppendWithinBudget(body["friends"], item, used)) break;
    }
    WebGameService::Reply(res, body);
}

void ListWaiting(WebGameService& service, const HttpRequest& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    std::vector<std::string> logins;
    // Newest first and no more than a player may have waiting or one reply can hold: a real
    // friend's request is never buried under old ones, and the call reads a bounded stretch
    // of the index however many the table holds (a cap lowered since, say).
    const int listed =
        std::min(service.limits().waitingFriendRequestsPerPlayer, kMostRequestsListed);
    if (service.store().PendingRequests(player.id, listed, logins) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    body["wait_confirm"] = Json::Value(Json::arrayValue);
    size_t used = WriteJson(body).size();
    for (const std::string& login : logins) {
        Json::Value item(Json::objectValue);
        item["acc_login"] = login;
        if (!AppendWithinBudget(body["wait_confirm"], item, used)) break;
    }
    WebGameService::Reply(res, body);
}

void AddFriend(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player, other;
    if (!ReadFriendRequest(service, req, res, {{"frdlogin", 31}}, form, player, other)) return;
    if (other.id == player.id) return WebGameService::ReplyCode(res, kReplyInvalidValue);
    if (!service.WithinRate(req, res, "friend_requests_per_account", std::to_string(player.id),
                            service.limits().friendRequestsPerAccountPerMinute)) {
        return;
    }
    StoreStatus status = service.store().FileFriendRequest(
        player.id, other.id, service.friendRequestBounds(), time(nullptr));
    // What the player asked for is already so: a request waiting, or a friend made.
    if (status == StoreStatus::Exists) status = StoreStatus::Ok;
    if (status == StoreStatus::LimitReached) {
        return service.RefuseByLimit(req, res, "pending_friend_requests_per_player");
    }
    WebGameService::ReplyCode(res, CodeOf(status));
}

void AnswerRequest(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player, requester;
    if (!ReadFriendRequest(service, req, res, {{"frdlogin", 31}, {"action", 1}}, form, player,
                           requester)) {
        return;
    }
    const std::string& action = form.Get("action");
    if (action != "0" && action != "1") return WebGameService::ReplyCode(res, kReplyInvalidValue);
    StoreStatus status =
        service.store().AnswerFriendRequest(player.id, requester.id, action == "1", time(nullptr));
    WebGameService::ReplyCode(res, CodeOf(status));
}

void CheerUp(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player, other;
    if (!ReadFriendRequest(service, req, res, {{"frdlogin", 31}, {"time", 31}}, form, player,
                           other)) {
        return;
    }
    if (!IsValidCheerTime(form.Get("time"))) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    StoreStatus status = service.store().SetCheerTime(player.id, other.id, form.Get("time"));
    WebGameService::ReplyCode(res, CodeOf(status));
}

}  // namespace

void InstallFriendScripts(ScriptRouter& router, WebGameService& service) {
    router.Get("/webgame/friends.php", StoreUse::Reads, service.Handler(ListFriends));
    router.Get("/webgame/friends_confirm.php", StoreUse::Reads, service.Handler(ListWaiting));
    router.Post("/webgame/friends_add.php", service.Handler(AddFriend));
    router.Post("/webgame/friends_action.php", service.Handler(AnswerRequest));
    router.Post("/webgame/friends_cheerup.php", service.Handler(CheerUp));
}
