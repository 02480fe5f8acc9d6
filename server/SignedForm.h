#pragma once
// SignedForm: reads a request body "name=BASE64&...&sign=SIGN" byte for byte (no percent
// decoding, so '+', '/' and '=' stand as they are), checks that it carries exactly the
// expected fields, each once, decodes the values and verifies the sign with the shared key.

#include <string>
#include <vector>

#include "signing/RequestSigning.h"

struct FieldRule {
    const char* name;
    size_t maxBytes;  // limit on the decoded value
};

class SignedForm {
public:
    enum class Result { Ok, Malformed, BadSign, TooLong };

    Result Parse(const std::string& body, const std::vector<FieldRule>& rules,
                 const std::string& key);
    // The decoded value of a field that Parse accepted; empty for any other name.
    const std::string& Get(const std::string& name) const;

private:
    std::vector<FormField> fields_;  // in the order they were sent, as the sign covers them
};
