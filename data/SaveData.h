#pragma once
// SaveData: one player record, a packed 137-byte layout used unchanged in memory and in the
// player files ("tesvoOL.usr", "tesvoOL.dat") and in ranking entries. Integers are signed
// 32-bit little-endian at unaligned offsets; texts are NUL-terminated, at most 31 bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#pragma pack(push, 1)
struct SaveData {
    uint8_t active;       // 1 in every record the player store creates
    char login[32];       // account name; the store's key
    char password[32];    // empty for records made at sign-in
    char name[32];        // display name
    int32_t highScore;    // best score; a ranking entry's score
    int32_t coins;        // gold coins
    int32_t lifeItems;    // one use adds 4 lives
    int32_t eraserItems;  // one use clears two wrong choices
    int32_t timeItems;    // one use sets the answer timer back to 30 s
    int32_t level;        // missions 1..level are open on the lobby map
    int32_t avatar;       // non-zero boy, 0 girl
    int32_t lives;        // lives in the quiz
    int32_t stamina;      // a quiz game from the lobby costs 10
    int32_t staminaTime;  // seconds since 1970 up to which recovery has been counted
};
#pragma pack(pop)

// The file layout is this struct's bytes, so its shape must never drift.
static_assert(sizeof(SaveData) == 137, "SaveData must be 137 bytes");
static_assert(offsetof(SaveData, active) == 0, "SaveData layout");
static_assert(offsetof(SaveData, login) == 1, "SaveData layout");
static_assert(offsetof(SaveData, password) == 33, "SaveData layout");
static_assert(offsetof(SaveData, name) == 65, "SaveData layout");
static_assert(offsetof(SaveData, highScore) == 97, "SaveData layout");
static_assert(offsetof(SaveData, coins) == 101, "SaveData layout");
static_assert(offsetof(SaveData, lifeItems) == 105, "SaveData layout");
static_assert(offsetof(SaveData, eraserItems) == 109, "SaveData layout");
static_assert(offsetof(SaveData, timeItems) == 113, "SaveData layout");
static_assert(offsetof(SaveData, level) == 117, "SaveData layout");
static_assert(offsetof(SaveData, avatar) == 121, "SaveData layout");
static_assert(offsetof(SaveData, lives) == 125, "SaveData layout");
static_assert(offsetof(SaveData, stamina) == 129, "SaveData layout");
static_assert(offsetof(SaveData, staminaTime) == 133, "SaveData layout");
// Integers are stored as the machine holds them; the layout is little-endian on disk.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "SaveData files are little-endian");

constexpr size_t kSaveDataSize = sizeof(SaveData);
constexpr size_t kSaveDataTextMax = 31;

// How much of `text` fits in `bytes` without cutting a UTF-8 character: the service refuses a
// login that ends inside one.
inline size_t WholeCharactersWithin(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text.size();
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return end;
}

// Copies `text` into a record text field: at most 31 bytes (stopping at the first NUL), the
// rest of the field zeroed, so a record's bytes depend only on its values.
inline void SetSaveDataText(char (&field)[32], const char* text) {
    size_t n = 0;
    if (text) {
        while (n < kSaveDataTextMax && text[n] != '\0') ++n;
        std::memcpy(field, text, n);
    }
    std::memset(field + n, 0, sizeof(field) - n);
}
