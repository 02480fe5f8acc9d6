/*
 * Makes session tokens, finds them again in a Cookie header, and writes the cookie that carries
 * them. The shape check must agree with what NewSessionToken produces, or new sessions would be
 * refused when their cookie comes back.
 */
#include "server/SessionCookie.h"

#include "server/RandomToken.h"
#include "server/Sha256.h"

const char kSessionCookieName[] = "tesvo_session";

namespace {

bool IsTokenShape(const std::string& token) {
    if (token.size() != 64) return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string Trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

}  // namespace

std::string NewSessionToken() {
    return RandomHex(32);
}

std::string SessionTokenFromCookieHeader(const std::string& header) {
    size_t start = 0;
    // A cookie of this name with a wrong shape is passed over, so a later one can still match. An
    // empty header gives one empty pair and then the empty result.
    while (start <= header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string pair = Trim(header.substr(start, end - start));
        size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == kSessionCookieName) {
            std::string token = pair.substr(equals + 1);
            if (IsTokenShape(token)) return token;
        }
        start = end + 1;
    }
    return std::string();
}

std::string SessionDigest(const std::string& token) {
    return Sha256Hex(token);
}

std::string SessionSetCookie(const std::string& token, bool secure) {
    return std::string(kSessionCookieName) + "=" + token +
           "; Path=/webgame/; Max-Age=" + std::to_string(kSessionLifetimeSeconds) +
           "; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
}

// Browsers match a cookie by name and path, among others, so Path must stay the same as in
// SessionSetCookie or the old cookie survives.
std::string SessionClearCookie() {
    return std::string(kSessionCookieName) + "=; Path=/webgame/; Max-Age=0; HttpOnly";
}
