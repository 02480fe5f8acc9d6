#pragma once
// The "code" member of every reply: 0 when the request was carried out; the client only
// tells 0 from the rest, the other values say why for whoever reads the traffic.

enum ReplyCode {
    kReplyOk = 0,
    kReplyBadRequest = 1,   // malformed body, unknown or missing field, bad or missing sign
    kReplyNotSignedIn = 2,  // no valid session cookie, or a wrong login or password
    kReplyNoSuchPlayer = 3,
    kReplyInvalidValue = 4,  // a field value of the wrong shape or size
    kReplyExists = 5,        // the login is taken
    kReplyTooMany = 6,       // a rate limit or a cap; sent with HTTP status 429
    kReplyStoreFailed = 9,
};
