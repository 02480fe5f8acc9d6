/*
 * Turns a signed request body into decoded fields, and accepts it only when names, encoding, sign
 * and lengths all pass. Parse checks each pair against the caller's rules as it goes, then the set
 * as a whole. It fills fields_ before the sign is verified, so Get is meaningful only after Ok.
 */
#include "server/SignedForm.h"

#include "signing/Base64.h"
#include "signing/ConstantTimeEqual.h"

namespace {

bool IsBase64Text(const std::string& text) {
    // An empty value passes, as does "QQ=="; "Q===" has too much padding and "QQ=A" has a letter
    // after it.
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    for (char c : text) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '+' || c == '/';
        if (c == '=') {
            ++padding;
        } else if (!letter || padding > 0) {
            return false;
        }
    }
    return padding <= 2;
}

const FieldRule* FindRule(const std::vector<FieldRule>& rules, const std::string& name) {
    for (const FieldRule& rule : rules) {
        if (name == rule.name) return &rule;
    }
    return nullptr;
}

}  // namespace

SignedForm::Result SignedForm::Parse(const std::string& body, const std::vector<FieldRule>& rules,
                                     const std::string& key) {
    fields_.clear();
    std::string sign;
    bool haveSign = false;
    bool tooLong = false;
    size_t start = 0;
    // The bound is inclusive so that a trailing '&' yields one last empty pair, which is
    // Malformed, as is an empty body.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) return Result::Malformed;
        std::string name = pair.substr(0, equals);
        std::string value = pair.substr(equals + 1);
        if (name == "sign") {
            if (haveSign) return Result::Malformed;
            sign = value;
            haveSign = true;
        } else {
            const FieldRule* rule = FindRule(rules, name);
            if (!rule || !IsBase64Text(value)) return Result::Malformed;
            for (const FormField& seen : fields_) {
                if (seen.name == name) return Result::Malformed;
            }
            std::string decoded = base64_decode(value);
            if (decoded.size() > rule->maxBytes) tooLong = true;
            fields_.push_back({name, decoded});
        }
        start = end + 1;
    }
    // Each stored name is in the rules and stored once, so with distinct rule names equal counts
    // mean that no field is missing.
    if (fields_.size() != rules.size()) return Result::Malformed;
    if (!haveSign || !ConstantTimeEqual(sign, SignOf(fields_, key))) return Result::BadSign;
    // Checked after the sign so that a forged body learns nothing about the limits.
    return tooLong ? Result::TooLong : Result::Ok;
}

const std::string& SignedForm::Get(const std::string& name) const {
    // Returned by reference, so the empty string must outlive the call.
    static const std::string kEmpty;
    for (const FormField& field : fields_) {
        if (field.name == name) return field.value;
    }
    return kEmpty;
}
