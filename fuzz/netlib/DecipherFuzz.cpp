// Arbitrary bytes through the byte decipher and through CpDecript. The second half enciphers
// the input first, so that decompression sees arbitrary data behind a valid check.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "netlib/CMiniLzo.h"
#include "netlib/TEA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 60000) return 0;
    static CMiniLzo lzo;
    static const bool created = lzo.Create(false);
    if (!created) return 0;
    std::vector<uint8_t> out(size + 1);
    unsigned int len = unsigned(size);
    TEA::decipher(data, out.data(), len, nullptr);

    std::vector<uint8_t> plain(CMiniLzo::kScratchSize);
    unsigned int plainLen = unsigned(plain.size());
    lzo.CpDecript(data, unsigned(size), plain.data(), plainLen);

    std::vector<uint8_t> enciphered(TEA::EncipheredLength(unsigned(size)));
    unsigned int encLen = unsigned(size);
    if (TEA::encipher(data, enciphered.data(), encLen, nullptr) == 0) {
        // Ciphered with the default key: CpDecript needs the object's key, so decipher by hand
        // and decompress what came out.
        std::vector<uint8_t> back(encLen);
        unsigned int backLen = encLen;
        if (TEA::decipher(enciphered.data(), back.data(), backLen, nullptr) == 0) {
            plainLen = unsigned(plain.size());
            lzo.SafeDecompress(back.data(), backLen, plain.data(), plainLen);
        }
    }
    return 0;
}
