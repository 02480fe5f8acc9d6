#include "net/WebCall.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "net/AccountCalls.h"
#include "net/WebServiceConfig.h"

std::string ScriptURL(const char* script) {
    return WebServiceConfig::share().baseURL() + "/webgame/" + script;
}

namespace {

ReplyStatus ReadReplyText(bool transferred, const char* text, size_t length, Json::Value& reply) {
    if (!transferred) return ReplyStatus::NoReply;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    reply = Json::Value();
    bool parsed = false;
    try {
        parsed = reader->parse(text, text + length, &reply, nullptr);
    } catch (const Json::Exception&) {
        // The parser throws instead of failing on nesting deeper than its stack limit; a
        // reply is outside input and must not end the frame loop.
        parsed = false;
    }
    if (!parsed || !reply.isObject()) {
        reply = Json::Value();
        return ReplyStatus::Unreadable;
    }
    if (!reply.isMember("code")) return ReplyStatus::Ok;
    const Json::Value& code = reply["code"];
    // Only a plain 0 is a yes. A fraction or a number beyond 64 bits is no 0, and must not
    // pass for one; a code that is no number at all (null, a text, a truth value) means the
    // reply is not what the service sends: a failed reply, not a refusal.
    if (!code.isNumeric()) return ReplyStatus::Unreadable;
    return code.isInt64() && code.asInt64() == 0 ? ReplyStatus::Ok : ReplyStatus::Refused;
}

// The service's "code" for a call without a valid session.
const int kNotSignedInCode = 2;

// Whether a call that sent the session cookie was answered "not signed in" and a new sign-in
// worked: the session ended while the game ran (the cap on an account's sessions, its
// lifetime), and the call is worth repeating once, so that no save or score is lost.
bool SignedInAgainAfter(ReplyStatus status, const Json::Value& reply) {
    if (status != ReplyStatus::Refused) return false;
    const Json::Value& code = reply["code"];
    return code.isInt() && code.asInt() == kNotSignedInCode && SignInAgain();
}

ReplyStatus CallScriptOnce(const char* script, const std::vector<FormField>* fields,
                           bool sendCookies, Json::Value& reply) {
    std::string body;
    if (fields != nullptr) {
        const std::string& key = WebServiceConfig::share().signKey();
        if (SignText(*fields, key).size() > kMaxRequestText) return ReplyStatus::NoReply;
        body = SignedBody(*fields, key);
        if (body.size() > kMaxRequestText) return ReplyStatus::NoReply;
    }
    http_res res;
    std::memset(&res, 0, sizeof(res));
    bool transferred =
        post_URL(ScriptURL(script).c_str(), fields ? body.c_str() : nullptr, &res, sendCookies);
    return ReadReply(transferred, res, reply);
}

ReplyStatus CallScriptKeepingCookiesOnce(const char* script, Json::Value& reply) {
    http_res res;
    std::memset(&res, 0, sizeof(res));
    bool transferred = post_URL_merging_cookies(ScriptURL(script).c_str(), &res);
    ReplyStatus status = ReadReply(transferred, res, reply);
    KeepMergedCookies(status == ReplyStatus::Ok);
    return status;
}

}  // namespace

ReplyStatus ReadReply(bool transferred, const http_res& res, Json::Value& reply) {
    return ReadReplyText(transferred, res.buffer, strnlen(res.buffer, sizeof(res.buffer)), reply);
}

namespace {

ReplyStatus CallBatchScriptOnce(const char* script, const std::vector<FormField>& fields,
                                size_t maxBody, Json::Value& reply) {
    std::string body = SignedBody(fields, WebServiceConfig::share().signKey());
    if (body.size() > maxBody) return ReplyStatus::NoReply;
    http_batch_res res;
    res.limit = kBatchReplyBytes;
    bool transferred = post_URL_batch(ScriptURL(script).c_str(), body.c_str(), &res);
    // The body as a text, as every reply is read: it ends at its first zero byte.
    return ReadReplyText(transferred, res.body.c_str(), strnlen(res.body.c_str(), res.body.size()),
                         reply);
}

}  // namespace

ReplyStatus CallBatchScript(const char* script, const std::vector<FormField>& fields,
                            size_t maxBody, Json::Value& reply) {
    ReplyStatus status = CallBatchScriptOnce(script, fields, maxBody, reply);
    if (SignedInAgainAfter(status, reply)) {
        status = CallBatchScriptOnce(script, fields, maxBody, reply);
    }
    return status;
}

ReplyStatus CallScript(const char* script, const std::vector<FormField>* fields, bool sendCookies,
                       Json::Value& reply) {
    ReplyStatus status = CallScriptOnce(script, fields, sendCookies, reply);
    if (sendCookies && SignedInAgainAfter(status, reply)) {
        status = CallScriptOnce(script, fields, sendCookies, reply);
    }
    return status;
}

ReplyStatus CallScriptKeepingCookies(const char* script, Json::Value& reply) {
    ReplyStatus status = CallScriptKeepingCookiesOnce(script, reply);
    if (SignedInAgainAfter(status, reply)) status = CallScriptKeepingCookiesOnce(script, reply);
    return status;
}

bool HasMember(const Json::Value& object, const char* key) {
    return object.isObject() && object.isMember(key) && !object[key].isNull();
}

std::string TextMember(const Json::Value& object, const char* key) {
    if (!object.isObject()) return std::string();
    const Json::Value& member = object[key];
    return member.isString() ? member.asString() : std::string();
}

int NumberMember(const Json::Value& object, const char* key) {
    long value = std::strtol(TextMember(object, key).c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

const Json::Value& ArrayElement(const Json::Value& reply, const char* key, Json::ArrayIndex index) {
    static const Json::Value kNull;
    if (!reply.isObject()) return kNull;
    const Json::Value& array = reply[key];
    if (!array.isArray() || index >= array.size()) return kNull;
    return array[index];
}
