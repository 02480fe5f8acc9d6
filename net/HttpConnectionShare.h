#pragma once
// HttpConnectionShare: the libcurl share object of the game's web-service calls made on one
// thread. Every call still makes and cleans up its own easy handle; through the share they
// keep one pool of open connections, one cache of TLS sessions and one of DNS answers, so a
// visit pays a TCP connect and a full TLS handshake about once instead of once per call.
// Cookies are not shared: each call reads and writes the cookie file as it did. There is
// one share per thread because libcurl 7.88 cannot hand a shared connection cache between
// threads that transfer at once (its own documentation says so); the share still locks each
// kind of data with a mutex of its own, as libcurl asks of every share. It lives until its
// thread ends.

#include <curl/curl.h>

#include <array>
#include <mutex>

class HttpConnectionShare {
public:
    // The calling thread's share to set as an easy handle's CURLOPT_SHARE; null when libcurl
    // could not make one (every call then opens its own connection, as before).
    static CURLSH* Handle();

    HttpConnectionShare(const HttpConnectionShare&) = delete;
    HttpConnectionShare& operator=(const HttpConnectionShare&) = delete;

private:
    HttpConnectionShare();
    ~HttpConnectionShare();
    static void Lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
    static void Unlock(CURL* handle, curl_lock_data data, void* self);

    CURLSH* share_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
};
