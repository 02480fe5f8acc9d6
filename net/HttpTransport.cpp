#include "net/HttpTransport.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/FileUtils.h"
#include "net/HttpConnectionShare.h"
#include "net/WebServiceConfig.h"

namespace {

const int32_t kStoredMax = sizeof(http_res::buffer) - 1;

size_t write_batch_data(void* data, size_t size, size_t count, void* res) {
    size_t bytes = size * count;
    http_batch_res* target = static_cast<http_batch_res*>(res);
    if (data == nullptr || target == nullptr || target->body.size() >= target->limit) return bytes;
    size_t room = target->limit - target->body.size();
    target->body.append(static_cast<const char*>(data), bytes < room ? bytes : room);
    return bytes;
}

// A body callback as write_data is one.
using BodyWriter = size_t (*)(void* data, size_t size, size_t count, void* target);

enum class CookieUse {
    Send,   // read the cookie file, write nothing
    Store,  // write the reply's cookies to the side file, read nothing
    Merge,  // read the cookie file and write it, with the reply's cookies, to the side file
};

std::string PendingJarPath() {
    return std::string(CookieFilePath()) + ".new";
}

// One transfer with every call's options; `write` receives the body into `target`.
// `sendBodyAtOnce`: a long body goes out without first asking whether the service wants it
// ("Expect: 100-continue"), which would cost a round trip a batch.
bool Transfer(const char* url, const char* fields, BodyWriter write, void* target,
              CookieUse cookies, bool sendBodyAtOnce = false) {
    std::string cookieFile = CookieFilePath();
    std::string pendingJar = PendingJarPath();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return false;
    // Its own handle, but the share's connections, TLS sessions and DNS answers: a kept-alive
    // connection or a resumed session spares the front a full handshake per call.
    CURLSH* share = HttpConnectionShare::Handle();
    if (share != nullptr) curl_easy_setopt(curl, CURLOPT_SHARE, share);
    curl_slist* headers = sendBodyAtOnce ? curl_slist_append(nullptr, "Expect:") : nullptr;
    if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_URL, url);
    if (fields != nullptr) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, fields);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, target);
    if (cookies != CookieUse::Store) curl_easy_setopt(curl, CURLOPT_COOKIEFILE, cookieFile.c_str());
    // libcurl writes its jar even when the transfer failed, which would wipe the stored
    // sign-in; it writes to a side file that replaces the real one only on success.
    if (cookies != CookieUse::Send) curl_easy_setopt(curl, CURLOPT_COOKIEJAR, pendingJar.c_str());
    // An https:// service is always checked: its chain against the system's store or the
    // configured authorities, and its name against the URL's host.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& caFile = WebServiceConfig::share().caFile();
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (cookies == CookieUse::Store) {
        if (result != CURLE_OK) {
            std::remove(pendingJar.c_str());
        } else if (std::rename(pendingJar.c_str(), cookieFile.c_str()) != 0) {
            std::remove(cookieFile.c_str());  // the reply set no cookie: none is kept
        }
    }
    return result == CURLE_OK;
}

}  // namespace

size_t write_data(void* data, size_t size, size_t count, void* res) {
    size_t bytes = size * count;
    http_res* target = static_cast<http_res*>(res);
    if (data == nullptr || target == nullptr) return bytes;
    if (target->length < 0 || target->length >= kStoredMax) return bytes;
    size_t room = static_cast<size_t>(kStoredMax - target->length);
    size_t stored = bytes < room ? bytes : room;
    std::memcpy(target->buffer + target->length, data, stored);
    target->length += static_cast<int32_t>(stored);
    return bytes;
}

const char* CookieFilePath() {
    // One per thread: calls from two threads at once must not rewrite each other's text.
    thread_local std::string path;
    path = eng::FileUtils::getInstance()->getWritablePath() + "cookie_login.txt";
    return path.c_str();
}

bool post_URL(const char* url, const char* fields, http_res* res, bool sendCookies) {
    return Transfer(url, fields, write_data, res, sendCookies ? CookieUse::Send : CookieUse::Store);
}

bool post_URL_merging_cookies(const char* url, http_res* res) {
    return Transfer(url, nullptr, write_data, res, CookieUse::Merge);
}

void KeepMergedCookies(bool keep) {
    std::string pendingJar = PendingJarPath();
    // No side file: libcurl had no cookie to write, and the stored file stays as it is.
    if (!keep || std::rename(pendingJar.c_str(), CookieFilePath()) != 0) {
        std::remove(pendingJar.c_str());
    }
}

bool post_URL_batch(const char* url, const char* fields, http_batch_res* res) {
    if (res != nullptr) res->body.clear();
    return Transfer(url, fields, write_batch_data, res, CookieUse::Send, true);
}
