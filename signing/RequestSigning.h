#pragma once
// The signing scheme shared by the game and its web service. A request's fields, in order,
// give two texts: the text to sign ("name=value&...&key=KEY", plain values) and the body
// ("name=BASE64&...&sign=SIGN"), where SIGN is the Base64 form of the text's MD5 hex digest.
// The key itself never travels.

#include <string>
#include <vector>

struct FormField {
    std::string name;
    std::string value;  // plain bytes, not yet encoded
};

std::string SignText(const std::vector<FormField>& fields, const std::string& key);
// Always 44 characters: Base64 of 32 hexadecimal digits.
std::string SignOf(const std::vector<FormField>& fields, const std::string& key);
std::string SignedBody(const std::vector<FormField>& fields, const std::string& key);
