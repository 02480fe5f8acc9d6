/*
 * Builds the text to sign and the request body from one field list, walked in the same order both
 * times. SignedBody encodes the values for the body but gives SignOf the plain fields, so the
 * digest covers unencoded values. An empty list leaves just the key part and the sign part.
 */
#include "signing/RequestSigning.h"

#include "signing/Base64.h"
#include "signing/MD5.h"

std::string SignText(const std::vector<FormField>& fields, const std::string& key) {
    std::string text;
    for (const FormField& field : fields) {
        text += field.name;
        text += '=';
        text += field.value;
        text += '&';
    }
    text += "key=";
    text += key;
    return text;
}

std::string SignOf(const std::vector<FormField>& fields, const std::string& key) {
    return base64_encode(md5(SignText(fields, key)));
}

std::string SignedBody(const std::vector<FormField>& fields, const std::string& key) {
    std::string body;
    for (const FormField& field : fields) {
        body += field.name;
        body += '=';
        body += base64_encode(field.value);
        body += '&';
    }
    body += "sign=";
    body += SignOf(fields, key);
    return body;
}
