// Feeds arbitrary request bodies and Cookie headers to the service's request readers: a
// body is read against the fields of the chat post, and every accepted value is checked.

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/FieldChecks.h"
#include "server/SessionCookie.h"
#include "server/SignedForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    SignedForm form;
    if (form.Parse(input, {{"frdlogin", 31}, {"msg", 1023}}, "Ab3Cd4Ef5Gh6Ij7Kl8M") ==
        SignedForm::Result::Ok) {
        IsValidLogin(form.Get("frdlogin"));
        IsValidText(form.Get("msg"), 1023);
    }
    int32_t number = 0;
    ParseInt32(input, number);
    IsValidCheerTime(input);
    std::string token = SessionTokenFromCookieHeader(input);
    if (!token.empty() && token.size() != 64) __builtin_trap();
    return 0;
}
