#pragma once
// The sign-in cookie: a random 256-bit token named "tesvo_session", HttpOnly. The service
// keeps only the token's SHA-256 digest, so a copy of the database signs nobody in.

#include <string>

extern const char kSessionCookieName[];
const long kSessionLifetimeSeconds = 30L * 24 * 60 * 60;
// A session's last use is written at most once in this long: the cap on sessions ends the
// least recently used ones, to the minute. A new session counts as used this long before it
// opened, so that one in use within the minute outranks any number of fresh sign-ins.
const long kSessionUseResolutionSeconds = 60;

// A fresh token, or empty when the system could not supply randomness.
std::string NewSessionToken();
// The token named in a Cookie header, or empty when there is none of the right shape.
std::string SessionTokenFromCookieHeader(const std::string& header);
std::string SessionDigest(const std::string& token);
// Set-Cookie values that start and end a session.
// `secure` marks it for TLS only.
std::string SessionSetCookie(const std::string& token, bool secure = false);
std::string SessionClearCookie();
