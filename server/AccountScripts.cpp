/*
 * Answers the account requests: registration, sign-in, sign-out, the avatar and one stored text
 * value per player. Each handler runs a chain of checks and stops at the first that fails. The
 * service's own checks (form, rate, session) have already written the reply when they return
 * false, so the handler just returns; checks made here write their reply code themselves. Only
 * after the checks does a handler touch the store, and a store failure is reported apart from bad
 * input. Registration and sign-in both end by starting a session for the account found in the
 * store.
 */
#include "server/AccountScripts.h"

#include "server/FieldChecks.h"
#include "server/LoginSpelling.h"
#include "server/PasswordRecord.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

const size_t kMaxValueBytes = 1023;

using Response = HttpReply;

void Register(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    if (!service.ReadForm(req, res, {{"login", 31}, {"password", 31}, {"name", 31}}, form)) return;
    // Counted before the login is looked at, so attempts with an invalid or taken login use up the
    // address's allowance too.
    if (!service.WithinRate(req, res, "registrations_per_address", req.network,
                            service.limits().registrationsPerAddressPerMinute)) {
        return;
    }
    const std::string& login = form.Get("login");
    // The game registers with the login as the display name; any other name could pass a
    // player off as someone else. A new login must also not read as another one.
    if (!IsValidLogin(login) || form.Get("name") != login || !IsRegistrableLogin(login)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    // Passed to the store with the new account. An empty skeleton cannot be stored as one, so
    // registration ends here with a store failure.
    const std::string skeleton = LoginSkeleton(login);
    if (skeleton.empty()) return WebGameService::ReplyCode(res, kReplyStoreFailed);
    // Every account shares the game's one password; any other is not our client.
    if (form.Get("password") != service.accountPassword()) {
        return WebGameService::ReplyCode(res, kReplyNotSignedIn);
    }
    std::string record = MakePasswordRecord(form.Get("password"));
    if (record.empty()) return WebGameService::ReplyCode(res, kReplyStoreFailed);
    // The login is passed twice, as login and as display name; the check above has made sure that
    // the form's name equals it.
    StoreStatus status = service.store().CreateAccount(login, login, record, skeleton);
    // Kept apart from the other failures so that the client can tell a taken login from a store
    // that did not work.
    if (status == StoreStatus::Exists) return WebGameService::ReplyCode(res, kReplyExists);
    Account account;
    // The new account is read back because the session needs the full Account, which CreateAccount
    // does not return.
    if (status != StoreStatus::Ok ||
        service.store().FindAccount(login, account) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    service.LogSecurity(req, "registration", login);
    // Success is replied only if the session started; otherwise StartSession has dealt with the
    // reply.
    if (service.StartSession(req, account, res)) WebGameService::ReplyCode(res, kReplyOk);
}

void Login(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    if (!service.ReadForm(req, res, {{"login", 31}, {"password", 31}}, form)) return;
    if (!service.WithinRate(req, res, "sign_ins_per_address", req.network,
                            service.limits().signInsPerAddressPerMinute)) {
        return;
    }
    const std::string& login = form.Get("login");
    if (!IsValidLogin(login)) return WebGameService::ReplyCode(res, kReplyInvalidValue);
    Account account;
    StoreStatus status = service.store().FindAccount(login, account);
    // Must come before the password check: a store that failed says nothing about whether the
    // login exists, and would otherwise be answered and counted as an unknown login.
    if (status == StoreStatus::Failed) return WebGameService::ReplyCode(res, kReplyStoreFailed);
    // The right password is never refused by the failure counts, so nobody can keep a player
    // out by guessing at that player's login.
    bool known = status == StoreStatus::Ok;
    if (known && PasswordMatches(account.passwordRecord, form.Get("password"))) {
        if (service.StartSession(req, account, res)) WebGameService::ReplyCode(res, kReplyOk);
        return;
    }
    // Failures count per address, and wrong passwords also per login from any address. An
    // unknown login counts only against the address, so no name is locked before it exists.
    service.LogSecurity(req, known ? "sign_in_failed" : "unknown_login", login);
    const ServiceLimits& limits = service.limits();
    // Both counters are updated before either result is acted on. Returning at once on the address
    // limit would leave that wrong password uncounted for the login.
    bool addressWithin =
        service.rates().Allow(std::string("sign_in_failures_per_address\n") + req.network,
                              limits.signInFailuresPerAddressPerMinute);
    // For an unknown login the left side is already true, so Allow is not called and no per-login
    // count is made. The line break in the key parts the counter's name from the login.
    bool loginWithin =
        !known || service.rates().Allow(std::string("sign_in_failures_per_login\n") + login,
                                        limits.signInFailuresPerLoginPerMinute);
    if (!addressWithin) return service.RefuseByLimit(req, res, "sign_in_failures_per_address");
    if (!loginWithin) return service.RefuseByLimit(req, res, "sign_in_failures_per_login");
    // Within the limits, a wrong password and an unknown login get different codes.
    WebGameService::ReplyCode(res, known ? kReplyNotSignedIn : kReplyNoSuchPlayer);
}

void Logout(WebGameService& service, const HttpRequest& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    // Needs the player from the authentication above, and comes before the reply code because it
    // also works on the response.
    service.EndSession(req, player, res);
    WebGameService::ReplyCode(res, kReplyOk);
}

void SetAvatar(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player;
    // The form is read first, so a malformed request ends before the writer check. The same order
    // holds in SetValue.
    if (!service.ReadForm(req, res, {{"avator", 11}}, form) ||
        !service.AuthenticateWriter(req, res, player)) {
        return;
    }
    int32_t avatar = 0;
    if (!ParseInt32(form.Get("avator"), avatar)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    bool stored = service.store().SetAvatar(player.id, avatar) == StoreStatus::Ok;
    WebGameService::ReplyCode(res, stored ? kReplyOk : kReplyStoreFailed);
}

void SetValue(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player;
    if (!service.ReadForm(req, res, {{"value", kMaxValueBytes}}, form) ||
        !service.AuthenticateWriter(req, res, player)) {
        return;
    }
    const std::string& value = form.Get("value");
    // The text goes back to the client inside a JSON reply, so bytes that are not UTF-8 are
    // refused here, before they are stored. An empty text passes both checks.
    if (value.find('\0') != std::string::npos || !IsValidUtf8(value)) {
        return WebGameService::ReplyCode(res, kReplyInvalidValue);
    }
    bool stored = service.store().SetValue(player.id, value) == StoreStatus::Ok;
    WebGameService::ReplyCode(res, stored ? kReplyOk : kReplyStoreFailed);
}

void GetValue(WebGameService& service, const HttpRequest& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    StoredValue value;
    if (service.store().GetValue(player.id, value) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    body["user_value"]["name"] = player.name;
    // A player who has stored nothing gets null, while a stored empty text comes back as "", so
    // the client can tell the two apart.
    body["user_value"]["value"] = value.present ? Json::Value(value.text) : Json::Value();
    WebGameService::Reply(res, body);
}

}  // namespace

void InstallAccountScripts(ScriptRouter& router, WebGameService& service) {
    router.Post("/webgame/register.php", service.Handler(Register));
    router.Post("/webgame/login.php", service.Handler(Login));
    // Declared as writing although it is a GET, because signing out ends the session.
    router.Get("/webgame/logout.php", StoreUse::Writes, service.Handler(Logout));
    router.Post("/webgame/avator_set.php", service.Handler(SetAvatar));
    router.Post("/webgame/value_set.php", service.Handler(SetValue));
    router.Get("/webgame/value_get.php", StoreUse::Reads, service.Handler(GetValue));
}
