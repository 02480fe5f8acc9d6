#include "net/HttpConnectionShare.h"

#include <cstddef>

HttpConnectionShare::HttpConnectionShare() {
    // libcurl's global state comes first; only the first call initialises it.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) return;
    share_ = curl_share_init();
    if (share_ == nullptr) return;
    bool complete = curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, Lock) == CURLSHE_OK &&
                    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, Unlock) == CURLSHE_OK &&
                    curl_share_setopt(share_, CURLSHOPT_USERDATA, this) == CURLSHE_OK;
    for (curl_lock_data data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS}) {
        complete = complete && curl_share_setopt(share_, CURLSHOPT_SHARE, data) == CURLSHE_OK;
    }
    if (!complete) {
        curl_share_cleanup(share_);
        share_ = nullptr;
    }
}

HttpConnectionShare::~HttpConnectionShare() {
    if (share_ != nullptr) curl_share_cleanup(share_);
}

CURLSH* HttpConnectionShare::Handle() {
    thread_local HttpConnectionShare shared;
    return shared.share_;
}

void HttpConnectionShare::Lock(CURL* /*handle*/, curl_lock_data data, curl_lock_access /*access*/,
                               void* self) {
    auto index = static_cast<size_t>(data);
    auto* owner = static_cast<HttpConnectionShare*>(self);
    if (index < owner->locks_.size()) owner->locks_[index].lock();
}

void HttpConnectionShare::Unlock(CURL* /*handle*/, curl_lock_data data, void* self) {
    auto index = static_cast<size_t>(data);
    auto* owner = static_cast<HttpConnectionShare*>(self);
    if (index < owner->locks_.size()) owner->locks_[index].unlock();
}
