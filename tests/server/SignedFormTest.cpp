/*
 * Checks the form parser without a server: a table of bodies goes through Parse with field rules
 * and a key, and each must give the expected result. Bodies come from SignedBody where the
 * signature should match, and are written by hand where a form must be broken in one particular
 * way. A second test checks that decoded values come back byte for byte.
 */
#include "server/SignedForm.h"

#include <gtest/gtest.h>

namespace {

const char kKey[] = "Ab3Cd4Ef5Gh6Ij7Kl8M";

TEST(SignedFormTest, AcceptsOnlyTheExpectedFieldsWithTheRightSign) {
    // The numbers are length limits: "123456789" is nine bytes, one over the 8 allowed for msg.
    // That case is correctly signed, so only its length can be at fault.
    std::vector<FieldRule> rules = {{"frdlogin", 31}, {"msg", 8}};
    // Made for frdlogin followed by msg. The hand-written bodies reuse it; with the fields swapped
    // it no longer matches, as the signature depends on their order.
    std::string sign = SignOf({{"frdlogin", "bob"}, {"msg", "hi"}}, kKey);
    struct Case {
        const char* what;
        std::string body;
        SignedForm::Result expected;
    } cases[] = {
        {"as the game sends it", SignedBody({{"frdlogin", "bob"}, {"msg", "hi"}}, kKey),
         SignedForm::Result::Ok},
        {"fields in the other order, signed so",
         SignedBody({{"msg", "hi"}, {"frdlogin", "bob"}}, kKey), SignedForm::Result::Ok},
        {"sign for the other order", "msg=aGk=&frdlogin=Ym9i&sign=" + sign,
         SignedForm::Result::BadSign},
        {"missing field", SignedBody({{"frdlogin", "bob"}}, kKey), SignedForm::Result::Malformed},
        {"repeated field", "frdlogin=Ym9i&frdlogin=Ym9i&msg=aGk=&sign=" + sign,
         SignedForm::Result::Malformed},
        {"unknown field", SignedBody({{"frdlogin", "bob"}, {"msg", "hi"}, {"x", "1"}}, kKey),
         SignedForm::Result::Malformed},
        {"bad Base64", "frdlogin=Ym9i!&msg=aGk=&sign=" + sign, SignedForm::Result::Malformed},
        {"pair without '='", "frdlogin&msg=aGk=&sign=" + sign, SignedForm::Result::Malformed},
        {"empty body", "", SignedForm::Result::Malformed},
        {"no sign", "frdlogin=Ym9i&msg=aGk=", SignedForm::Result::BadSign},
        {"value over its limit", SignedBody({{"frdlogin", "bob"}, {"msg", "123456789"}}, kKey),
         SignedForm::Result::TooLong},
    };
    for (const Case& c : cases) {
        SignedForm form;
        // A new form for each case, so nothing parsed earlier can affect the result; the label
        // tells which case failed.
        EXPECT_EQ(form.Parse(c.body, rules, kKey), c.expected) << c.what;
    }
}

TEST(SignedFormTest, KeepsBase64PunctuationAndDecodesValues) {
    // Bytes whose Base64 holds '+' and '/': the body must not be percent- or plus-decoded.
    std::string bytes = "\xfb\xff\xbf?";
    std::vector<FieldRule> rules = {{"msg", 64}};
    std::string body = SignedBody({{"msg", bytes}}, kKey);
    // These two checks guard the test's premise: without both characters in the body, the round
    // trip would prove nothing about how they are treated.
    ASSERT_NE(body.find('+'), std::string::npos);
    ASSERT_NE(body.find('/'), std::string::npos);
    SignedForm form;
    ASSERT_EQ(form.Parse(body, rules, kKey), SignedForm::Result::Ok);
    EXPECT_EQ(form.Get("msg"), bytes);
    // A field that was not sent reads as an empty string.
    EXPECT_EQ(form.Get("other"), "");
}

}  // namespace
