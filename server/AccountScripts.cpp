#include "server/AccountScripts.h"

#include "server/FieldChecks.h"
#include "server/PasswordRecord.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

const size_t kMaxValueBytes = 1023;

using Request = HttpRequest;
using Response = HttpReply;

void Register(WebGameService& service, const Request& req, Response& res) {
    SignedForm form;
    if (!service.ReadForm(req, res, {{"login", 31}, {"password", 31}, {"name", 31}}, form)) return;
    if (!service.WithinRate(req, res, "registrations_per_address", req.clientAddress,
                            service.limits().registrationsPerAddressPerMinute)) {
        return;
    }
    const std::string& login = form.Get("login");
    if (!IsValidLogin(login) || !IsValidName(form.Get("name"))) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    // Every account shares the game's one password; any other is not our client.
    if (form.Get("password") != service.accountPassword()) {
        return WebGameService::ReplyCode(res, kReplyNotSignedIn);
    }
    std::string record = MakePasswordRecord(form.Get("password"));
    if (record.empty()) return WebGameService::ReplyCode(res, kReplyStoreFailed);
    StoreStatus status = service.store().CreateAccount(login, form.Get("name"), record);
    if (status == StoreStatus::Exists) return WebGameService::ReplyCode(res, kReplyExists);
    Account account;
    if (status != StoreStatus::Ok ||
        service.store().FindAccount(login, account) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    if (service.StartSession(account, res)) WebGameService::ReplyCode(res, kReplyOk);
}

void Login(WebGameService& service, const Request& req, Response& res) {
    SignedForm form;
    if (!service.ReadForm(req, res, {{"login", 31}, {"password", 31}}, form)) return;
    if (!service.WithinRate(req, res, "sign_ins_per_address", req.clientAddress,
                            service.limits().signInsPerAddressPerMinute)) {
        return;
    }
    const std::string& login = form.Get("login");
    if (!IsValidLogin(login)) return WebGameService::ReplyCode(res, kReplyInvalidValue);
    // Guessing is bounded per login, whichever addresses the guesses come from.
    const std::string failuresKey = std::string("sign_in_failures\n") + login;
    int allowedFailures = service.limits().signInFailuresPerLoginPerMinute;
    if (service.rates().Exhausted(failuresKey, allowedFailures)) {
        return service.RefuseByLimit(req, res, "sign_in_failures_per_login");
    }
    Account account;
    StoreStatus status = service.store().FindAccount(login, account);
    if (status == StoreStatus::NotFound) {
        service.rates().Count(failuresKey);
        return WebGameService::ReplyCode(res, kReplyNoSuchPlayer);
    }
    if (status != StoreStatus::Ok) return WebGameService::ReplyCode(res, kReplyStoreFailed);
    if (!PasswordMatches(account.passwordRecord, form.Get("password"))) {
        service.rates().Count(failuresKey);
        return WebGameService::ReplyCode(res, kReplyNotSignedIn);
    }
    if (service.StartSession(account, res)) WebGameService::ReplyCode(res, kReplyOk);
}

void Logout(WebGameService& service, const Request& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    service.EndSession(req, res);
    WebGameService::ReplyCode(res, kReplyOk);
}

void SetAvatar(WebGameService& service, const Request& req, Response& res) {
    SignedForm form;
    Account player;
    if (!service.ReadForm(req, res, {{"avator", 11}}, form) ||
        !service.Authenticate(req, res, player)) {
        return;
    }
    int32_t avatar = 0;
    if (!ParseInt32(form.Get("avator"), avatar)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    bool stored = service.store().SetAvatar(player.id, avatar) == StoreStatus::Ok;
    WebGameService::ReplyCode(res, stored ? kReplyOk : kReplyStoreFailed);
}

void SetValue(WebGameService& service, const Request& req, Response& res) {
    SignedForm form;
    Account player;
    if (!service.ReadForm(req, res, {{"value", kMaxValueBytes}}, form) ||
        !service.Authenticate(req, res, player)) {
        return;
    }
    const std::string& value = form.Get("value");
    if (value.find('\0') != std::string::npos || !IsValidUtf8(value)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    bool stored = service.store().SetValue(player.id, value) == StoreStatus::Ok;
    WebGameService::ReplyCode(res, stored ? kReplyOk : kReplyStoreFailed);
}

void GetValue(WebGameService& service, const Request& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    StoredValue value;
    if (service.store().GetValue(player.id, value) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    body["user_value"]["name"] = player.name;
    body["user_value"]["value"] = value.present ? Json::Value(value.text) : Json::Value();
    WebGameService::Reply(res, body);
}

}  // namespace

void InstallAccountScripts(ScriptRouter& router, WebGameService& service) {
    router.Post("/webgame/register.php", service.Handler(Register));
    router.Post("/webgame/login.php", service.Handler(Login));
    router.Get("/webgame/logout.php", StoreUse::Writes, service.Handler(Logout));
    router.Post("/webgame/avator_set.php", service.Handler(SetAvatar));
    router.Post("/webgame/value_set.php", service.Handler(SetValue));
    router.Get("/webgame/value_get.php", StoreUse::Reads, service.Handler(GetValue));
}
