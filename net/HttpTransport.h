#pragma once
// The one HTTP request of every web-service call: a blocking libcurl transfer into a fixed
// 4096-byte reply buffer, with the sign-in cookie kept in "cookie_login.txt" in the
// writable directory. Each call has its own easy handle; the calls of one thread keep their
// connections, TLS sessions and DNS answers in one share (HttpConnectionShare), so later
// calls ride an open connection or resume the TLS session instead of a new handshake.

#include <cstddef>
#include <cstdint>
#include <string>

// The reply of one call, on the caller's stack. Zero all of it before each request; the
// body is then a NUL-terminated text of `length` bytes (at most 4095).
struct http_res {
    char buffer[4096];
    int32_t length;
};

// libcurl's body callback: appends what fits in 4095 bytes to the http_res `res` and drops
// the rest. Always reports size × count consumed; does nothing for a null `data` or `res`.
size_t write_data(void* data, size_t size, size_t count, void* res);

// Sends `fields` as a POST body byte for byte, or a plain GET when `fields` is null.
// sendCookies true: the stored cookies are read from the cookie file and sent; false: the
// cookies of this reply replace the file when the transfer completes (a failed transfer
// leaves the stored file as it was). Connect time-out 30 s,
// total 60 s, no redirects, http:// and https:// only. An https:// service must show a
// certificate for the URL's host that chains to the system's store or to the settings'
// CA file (WebServiceConfig::caFile); otherwise the transfer fails. True when the transfer
// completed, whatever the HTTP status.
[[nodiscard]] bool post_URL(const char* url, const char* fields, http_res* res, bool sendCookies);

// A GET that sends the stored cookies and gathers them, with those the reply sets, in a side
// file; KeepMergedCookies(true) then makes that the cookie file, KeepMergedCookies(false)
// drops it. For replies whose cookies must only be kept once the reply has been read (chat
// delivery). True when the transfer completed, whatever the HTTP status.
[[nodiscard]] bool post_URL_merging_cookies(const char* url, http_res* res);
void KeepMergedCookies(bool keep);

// The reply of a call whose body outgrows http_res (a page of word cards): bytes past
// `limit` are dropped, so a longer body is cut and will not parse.
struct http_batch_res {
    std::string body;
    size_t limit = 65536;
};

// As post_URL, into `res` (emptied first); always sends the stored cookies.
[[nodiscard]] bool post_URL_batch(const char* url, const char* fields, http_batch_res* res);

// The cookie file: the writable path followed by "cookie_login.txt". The text stays valid
// until the calling thread's next call.
const char* CookieFilePath();
