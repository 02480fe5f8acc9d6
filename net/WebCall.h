#pragma once
// What every web-service call shares: the script URL, the signed body, and the reading of
// a JSON reply.

#include <json/json.h>

#include <string>
#include <vector>

#include "net/HttpTransport.h"
#include "signing/RequestSigning.h"

// clang-format 14 takes an attribute on an enum for an initializer and breaks the brace.
// clang-format off
enum class [[nodiscard]] ReplyStatus {
    NoReply,     // no handle, no connection, time-out, or the request was not sent
    Unreadable,  // not a JSON object, or its "code" is not a number (null included)
    Refused,     // "code" other than 0
    Ok,          // "code" 0, or no "code" at all
};
// clang-format on

// Both request texts are built in 1024-byte buffers; a text to sign or a body longer than
// 1023 bytes is not sent.
const size_t kMaxRequestText = 1023;

// The base URL, "/webgame/", and the script's file name.
std::string ScriptURL(const char* script);

// Signs `fields` and POSTs them (sendCookies as for post_URL); with `fields` null, a GET. A
// call that sent the cookie and was answered "not signed in" signs in again once (see
// SignInAgain) and is repeated.
// The reply body is parsed into `reply`; a body longer than the fields' limits is refused
// before anything is sent (NoReply).
ReplyStatus CallScript(const char* script, const std::vector<FormField>* fields, bool sendCookies,
                       Json::Value& reply);

// As CallScript with the stored cookies sent, and the cookies the reply sets kept beside them,
// but only when the reply reads Ok: a reply lost or unreadable leaves the cookie file as it was.
ReplyStatus CallScriptKeepingCookies(const char* script, Json::Value& reply);

// The word-card scripts carry up to 200 cards each way, past both fixed buffers: a signed
// POST whose body is at most `maxBody` bytes (longer: NoReply, nothing sent), its reply read
// up to kBatchReplyBytes.
const size_t kBatchReplyBytes = 65536;
ReplyStatus CallBatchScript(const char* script, const std::vector<FormField>& fields,
                            size_t maxBody, Json::Value& reply);

// Reads a reply body: NoReply when `transferred` is false, then Unreadable, Refused or Ok.
ReplyStatus ReadReply(bool transferred, const http_res& res, Json::Value& reply);

// Members inside a data member: the text of a string member, else "".
std::string TextMember(const Json::Value& object, const char* key);
// The leading decimal number of a string member, else 0.
int NumberMember(const Json::Value& object, const char* key);
// True when `object` is an object whose member `key` is present and not null; arrays are
// read up to the first element for which this is false.
bool HasMember(const Json::Value& object, const char* key);
// Element `index` of the array member `key`, or a null value.
const Json::Value& ArrayElement(const Json::Value& reply, const char* key, Json::ArrayIndex index);
