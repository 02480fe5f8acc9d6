/*
 * Judges how a login is spelled and derives its look-alike key, both through ICU.
 * IsRegistrableLogin converts to UTF-16 and refuses at the first fault, never repairing the text;
 * LoginSkeleton hands the UTF-8 to the shared checker. ICU failures come out as false or an empty
 * string.
 */
#include "server/LoginSpelling.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

namespace {

// The login as UTF-16, what ICU works on; false when it does not convert.
bool ToUtf16(const std::string& text, std::vector<UChar>& out) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // Only measures: without a buffer ICU reports an overflow but still sets the length, 2 for the
    // 3 bytes of "añ". The status is then cleared because ICU calls do nothing when handed a
    // failed one.
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
    out.assign(static_cast<size_t>(length) + 1, 0);
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), length + 1, nullptr, text.data(), static_cast<int32_t>(text.size()),
                  &status);
    out.resize(static_cast<size_t>(length));
    return U_SUCCESS(status);
}

bool IsInvisibleOrAmbiguous(UChar32 c) {
    switch (u_charType(c)) {
        case U_FORMAT_CHAR:  // bidi controls, zero-width joiners and spaces
        case U_UNASSIGNED:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_CONTROL_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        case U_SPACE_SEPARATOR:
            return c != ' ';
        default:
            // Some characters that draw nothing are classed as letters or marks, such as the
            // Hangul filler U+3164, and pass the cases above.
            return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
    }
}

// One checker for the process: ICU's spoof checker may be used from several threads at once
// as long as nobody changes it.
const USpoofChecker* SpoofChecker() {
    // Runs once even when threads arrive together; a failed open stays null for the life of the
    // process.
    static USpoofChecker* checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* made = uspoof_open(&status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    return checker;
}

}  // namespace

bool IsRegistrableLogin(const std::string& login) {
    std::vector<UChar> text;
    if (!ToUtf16(login, text)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) ||
        !unorm2_isNormalized(nfc, text.data(), static_cast<int32_t>(text.size()), &status) ||
        U_FAILURE(status)) {
        return false;
    }
    int32_t i = 0;
    const int32_t length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        // Joins a surrogate pair into one code point and moves i past both units, so characters
        // beyond U+FFFF are classed whole.
        U16_NEXT(text.data(), i, length, c);
        if (IsInvisibleOrAmbiguous(c)) return false;
    }
    return true;
}

std::string LoginSkeleton(const std::string& login) {
    const USpoofChecker* checker = SpoofChecker();
    if (checker == nullptr) return std::string();
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = uspoof_getSkeletonUTF8(
        checker, 0, login.c_str(), static_cast<int32_t>(login.size()), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string();
    // The extra byte leaves room for the terminating zero, which the resize below cuts off again.
    std::string skeleton(static_cast<size_t>(needed) + 1, '\0');
    status = U_ZERO_ERROR;
    uspoof_getSkeletonUTF8(checker, 0, login.c_str(), static_cast<int32_t>(login.size()),
                           &skeleton[0], needed + 1, &status);
    if (U_FAILURE(status)) return std::string();
    skeleton.resize(static_cast<size_t>(needed));
    return skeleton;
}
