/*
 * Reads and stores the signed-in player's chosen book. Both handlers authenticate before touching
 * the store and use the player id from the session, so a request cannot name another player. The
 * id is checked only for its form; whether such a book exists is not looked up here.
 */
#include "server/BookScripts.h"

#include "server/CardBatch.h"
#include "server/ReplyCode.h"
#include "server/WebGameService.h"

namespace {

using Response = HttpReply;

void GetBook(WebGameService& service, const HttpRequest& req, Response& res) {
    Account player;
    if (!service.Authenticate(req, res, player)) return;
    std::string book;
    if (service.store().ChosenBook(player.id, book) != StoreStatus::Ok) {
        return WebGameService::ReplyCode(res, kReplyStoreFailed);
    }
    Json::Value body(Json::objectValue);
    body["code"] = kReplyOk;
    // The store gives an empty string when no book was chosen, and the reply turns it into null.
    body["book"] = book.empty() ? Json::Value() : Json::Value(book);
    WebGameService::Reply(res, body);
}

void SetBook(WebGameService& service, const HttpRequest& req, Response& res) {
    SignedForm form;
    Account player;
    if (!service.ReadForm(req, res, {{"book", 32}}, form) ||
        !service.AuthenticateWriter(req, res, player)) {
        return;
    }
    const std::string& book = form.Get("book");
    // A valid id has at least one character, so an empty one cannot be stored and later be taken
    // for no choice.
    if (!IsValidBookId(book)) return WebGameService::ReplyCode(res, kReplyInvalidValue);
    bool stored = service.store().SetChosenBook(player.id, book) == StoreStatus::Ok;
    WebGameService::ReplyCode(res, stored ? kReplyOk : kReplyStoreFailed);
}

}  // namespace

void InstallBookScripts(ScriptRouter& router, WebGameService& service) {
    router.Get("/webgame/book_get.php", StoreUse::Reads, service.Handler(GetBook));
    router.Post("/webgame/book_set.php", service.Handler(SetBook));
}
