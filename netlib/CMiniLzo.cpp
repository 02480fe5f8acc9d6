/*
 * Packs buffers by compressing with LZO and then enciphering with TEA, and unpacks them in the
 * reverse order. Create must succeed first, since it initialises LZO and stores the key. CpEncript
 * and CpDecript pass their intermediate data through the object's one scratch buffer, so an object
 * shared between threads needs Create's lock option. The MD5 helpers use neither key nor scratch
 * buffer.
 */
#include "netlib/CMiniLzo.h"

#include <lzo/lzo1x.h>

#include <cstring>
#include <mutex>

#include "netlib/NetSettings.h"
#include "netlib/TEA.h"
#include "netlib/md5wrapper.h"

// The transport and framing pieces this front builds on.
using namespace tesvo::netlib;

namespace {

// LZO1X-1 needs one work area per running compression; the process shares one, so compressions
// are serialised here rather than left to every caller to arrange.
std::mutex gWorkAreaMutex;
alignas(sizeof(lzo_align_t)) unsigned char gWorkArea[LZO1X_1_MEM_COMPRESS];

// LZO's worst case, as data that does not compress grows: 1600 bytes need 1600 + 100 + 64 + 3 =
// 1767.
unsigned int CompressBound(unsigned int n) {
    return n + n / 16 + 64 + 3;
}

}  // namespace

CMiniLzo::CMiniLzo() {
    pthread_mutex_init(&mutex_, nullptr);
}

CMiniLzo::~CMiniLzo() {
    pthread_mutex_destroy(&mutex_);
}

bool CMiniLzo::Create(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3, bool lock) {
    if (lzo_init() != LZO_E_OK) return false;
    key_[0] = k0;
    key_[1] = k1;
    key_[2] = k2;
    key_[3] = k3;
    // Must not change between a Lock and its Unlock, or the mutex would stay held.
    useLock_ = lock;
    return true;
}

bool CMiniLzo::Create(bool lock) {
    const uint32_t* k = NetConfig().cipherKey;
    return Create(k[0], k[1], k[2], k[3], lock);
}

void CMiniLzo::Lock() {
    if (useLock_) pthread_mutex_lock(&mutex_);
}

void CMiniLzo::Unlock() {
    if (useLock_) pthread_mutex_unlock(&mutex_);
}

bool CMiniLzo::Compress(const unsigned char* src, unsigned int len, unsigned char* dst,
                        unsigned int& dstLen) {
    // lzo1x_1_compress has no output limit, so refuse when the worst case might not fit.
    if (!src || !dst || CompressBound(len) > dstLen) return false;
    lzo_uint out = 0;
    int rc;
    {
        // Separate from mutex_, which guards one object only; two objects still meet in the one
        // work area.
        std::lock_guard<std::mutex> guard(gWorkAreaMutex);
        rc = lzo1x_1_compress(src, len, dst, &out, gWorkArea);
    }
    if (rc != LZO_E_OK) return false;
    dstLen = static_cast<unsigned int>(out);
    return true;
}

bool CMiniLzo::Decompress(const unsigned char* src, unsigned int len, unsigned char* dst,
                          unsigned int& dstLen) {
    if (!src || !dst) return false;
    lzo_uint out = dstLen;
    if (lzo1x_decompress(src, len, dst, &out, nullptr) != LZO_E_OK) return false;
    dstLen = static_cast<unsigned int>(out);
    return true;
}

bool CMiniLzo::SafeDecompress(const unsigned char* src, unsigned int len, unsigned char* dst,
                              unsigned int& dstLen) {
    if (!src || !dst) return false;
    // On entry dstLen is the room in dst, which this decompressor does not exceed; on success it
    // becomes the unpacked size, on failure it is unchanged.
    lzo_uint out = dstLen;
    if (lzo1x_decompress_safe(src, len, dst, &out, nullptr) != LZO_E_OK) return false;
    dstLen = static_cast<unsigned int>(out);
    return true;
}

bool CMiniLzo::CpEncript(const unsigned char* src, unsigned int len, unsigned char* dst,
                         unsigned int& dstLen) {
    if (!src || !dst) return false;
    Lock();
    bool ok = false;
    // Reset for each call, because Compress reads it as the room available and overwrites it with
    // the compressed size.
    scratchLen_ = kScratchSize;
    // The enciphered size is known only after compression, and must be compared with the room in
    // dst before encipher writes there.
    if (Compress(src, len, scratch_, scratchLen_) && TEA::EncipheredLength(scratchLen_) <= dstLen) {
        unsigned int n = scratchLen_;
        if (TEA::encipher(scratch_, dst, n, key_) == 0) {
            dstLen = n;
            ok = true;
        }
    }
    // Failures also come through here, so the lock is released on each path.
    Unlock();
    return ok;
}

bool CMiniLzo::CpDecript(const unsigned char* src, unsigned int len, unsigned char* dst,
                         unsigned int& dstLen) {
    // The deciphered bytes go into scratch_, so longer input is turned away before the lock is
    // taken.
    if (!src || !dst || len > kScratchSize) return false;
    Lock();
    bool ok = false;
    unsigned int n = len;
    if (TEA::decipher(src, scratch_, n, key_) == 0) {
        scratchLen_ = n;
        // A wrong key or damaged input can arrive here as garbage, hence the bounds-checked
        // variant.
        ok = SafeDecompress(scratch_, scratchLen_, dst, dstLen);
    }
    Unlock();
    return ok;
}

void CMiniLzo::CpStringToMD5(const char* text, char* dst, unsigned int dstSize) {
    // The digest is 32 hex digits. With dstSize 32 they fill dst and no NUL follows; from 33 on
    // strncpy pads the rest with NULs.
    if (!text || !dst || dstSize < 32) return;
    const std::string hex = tesvo::netlib::md5wrapper().getHashFromString(text);
    strncpy(dst, hex.c_str(), dstSize);
}

void CMiniLzo::CpBufferToMD5(const void* buffer, unsigned int size, char* dst,
                             unsigned int dstSize) {
    // An empty buffer leaves dst untouched, whereas CpStringToMD5 does hash an empty text.
    if (!buffer || size == 0 || !dst || dstSize < 32) return;
    const std::string hex = tesvo::netlib::md5wrapper().getHashFromBuffer(buffer, size);
    strncpy(dst, hex.c_str(), dstSize);
}
