/*
 * Talks to the service's scripts over one libcurl handle that lives as long as the client. Signed
 * form posts go through call, which reduces each JSON reply to its "code"; signing out goes
 * through get, which looks only at whether the transfer completed. The handle is the shared state:
 * the constructor's options hold for each request, and the cookie of a sign-in travels with the
 * later ones.
 */
#include "host/ServiceClient.h"

#include <curl/curl.h>
#include <json/json.h>

#include <memory>

namespace host {

namespace {

// libcurl aborts a transfer when its callback reports a count other than the one offered, so the
// full size is returned.
size_t AppendBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

ServiceClient::ServiceClient(std::string baseUrl, std::string signKey, std::string accountPassword,
                             const std::string& caFile)
    : baseUrl_(std::move(baseUrl)),
      signKey_(std::move(signKey)),
      accountPassword_(std::move(accountPassword)),
      curl_(curl_easy_init()) {
    // The null handle is kept; call and get test for it and fail without a request.
    if (!curl_) return;
    // An empty cookie file name switches the handle's cookie engine on, in memory only.
    curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile.c_str());
}

ServiceClient::~ServiceClient() {
    if (curl_) curl_easy_cleanup(curl_);
}

bool ServiceClient::signIn(const std::string& login) {
    const std::vector<FormField> credentials = {{"login", login}, {"password", accountPassword_}};
    // A lost reply (-1) leads to registration just as a refusal does. The registration's own
    // result is ignored because the second sign-in decides: codes 1, 5, 0 give true.
    if (call("login.php", credentials) == 0) return true;
    call("register.php", {{"login", login}, {"password", accountPassword_}, {"name", login}});
    return call("login.php", credentials) == 0;
}

bool ServiceClient::addFriend(const std::string& login) {
    return call("friends_add.php", {{"frdlogin", login}}) == 0;
}

void ServiceClient::signOut() {
    get("logout.php");
    if (curl_) curl_easy_setopt(curl_, CURLOPT_COOKIELIST, "ALL");
}

int ServiceClient::call(const std::string& script, const std::vector<FormField>& fields) {
    if (!curl_) return -1;
    const std::string url = baseUrl_ + "/webgame/" + script;
    const std::string body = SignedBody(fields, signKey_);
    std::string reply;
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 0L);
    // Also turns the reused handle back to POST after a GET. libcurl keeps this pointer, not a
    // copy, so `body` must outlive the transfer.
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply);
    if (curl_easy_perform(curl_) != CURLE_OK) return -1;

    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // The object test comes before the key lookup, which jsoncpp rejects on an array or a number.
    if (!reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors) ||
        !root.isObject() || !root["code"].isInt())
        return -1;
    return root["code"].asInt();
}

bool ServiceClient::get(const std::string& script) {
    if (!curl_) return false;
    const std::string url = baseUrl_ + "/webgame/" + script;
    std::string reply;
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    // Undoes the POST set by an earlier call, whose body no longer exists.
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply);
    return curl_easy_perform(curl_) == CURLE_OK;
}

}  // namespace host
