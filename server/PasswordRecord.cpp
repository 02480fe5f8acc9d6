/*
 * Makes and checks salted password digests: both public functions run the same Stretch, one with a
 * fresh salt, the other with the salt read back from the record.
 */
#include "server/PasswordRecord.h"

#include "server/RandomToken.h"
#include "server/Sha256.h"
#include "signing/ConstantTimeEqual.h"

namespace {

// Enough rounds to make guessing costly, few enough that sign-in stays in milliseconds.
const int kRounds = 2048;

std::string Stretch(const std::string& salt, const std::string& password) {
    std::array<uint8_t, 32> digest = Sha256(salt + password);
    // Starts at 1 because the digest above is the first round. Records do not hold their round
    // count, so changing kRounds stops stored ones from matching.
    for (int i = 1; i < kRounds; ++i) {
        digest = Sha256(std::string(digest.begin(), digest.end()) + salt);
    }
    return Sha256Hex(std::string(digest.begin(), digest.end()));
}

}  // namespace

std::string MakePasswordRecord(const std::string& password) {
    std::string salt = RandomHex(16);
    if (salt.empty()) return std::string();
    return salt + "$" + Stretch(salt, password);
}

bool PasswordMatches(const std::string& record, const std::string& password) {
    size_t split = record.find('$');
    if (split == std::string::npos) return false;
    std::string salt = record.substr(0, split);
    return ConstantTimeEqual(record.substr(split + 1), Stretch(salt, password));
}
