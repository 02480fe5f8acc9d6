/*
 * Holds the profile in memory and carries it to two local files and to the web mirror. Save and
 * LoadFiles use the same SaveData offsets for the flag, login and password, so both must change
 * together. MirrorText and ApplyMirrorText likewise share one order of ten numbers. The statistics
 * themselves live in the record behind saveData, which the mirror steps skip while it is null.
 */
#include "data/PlayerInfo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bridge/GlobalFlags.h"
#include "data/WholeFileWrite.h"
#include "engine/FileUtils.h"
#include "net/AccountCalls.h"

namespace {

const char kProfileFile[] = "tesvoOL.dat";
const char kGiftFile[] = "tesvoOL.gift";
// Three 32-bit numbers: year, month and day, as Save writes them.
const size_t kGiftFileSize = 12;

PlayerInfo* instance = nullptr;

std::string WritablePathOf(const char* name) {
    return eng::FileUtils::getInstance()->getWritablePath() + name;
}

// A record text: up to the first NUL, or all 31 bytes when there is none.
std::string TextAt(const unsigned char* bytes) {
    size_t length = 0;
    while (length < kSaveDataTextMax && bytes[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Writes no terminator and cuts longer texts: of 40 bytes, the first 31 are kept. The caller must
// pass a zeroed field.
void CopyText(unsigned char* field, const std::string& text) {
    size_t length = text.size() < kSaveDataTextMax ? text.size() : kSaveDataTextMax;
    // The record is zeroed first, so the field's last byte stays its terminator.
    std::copy_n(text.data(), length, field);
}

bool ReadQuietly(const std::string& path, std::vector<unsigned char>& bytes) {
    return eng::FileUtils::getInstance()->getFileDataQuietly(path, bytes);
}

// Copied byte by byte because the file buffer need not be aligned for an int32_t. The byte order
// is the machine's own, as in Save.
int32_t Int32At(const unsigned char* bytes) {
    int32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// A damaged gift file can hold any numbers; a date in the far future, or none at all, would
// keep the daily gift from ever being offered again. Only the "never claimed" zeros and dates
// the local calendar gives are taken.
bool IsStoredGiftDate(const PlayerInfo::GiftDate& date) {
    if (date.year == 0 && date.month == 0 && date.day == 0) return true;
    // Months count from 0, so {114, 8, 27} passes and {114, 12, 1} does not. The day is not
    // matched to the month.
    return date.year >= 0 && date.month >= 0 && date.month <= 11 && date.day >= 1 && date.day <= 31;
}

}  // namespace

bool PlayerInfo::Create() {
    if (instance == nullptr) instance = new PlayerInfo();
    return true;
}

PlayerInfo* PlayerInfo::share() {
    return instance;
}

void PlayerInfo::Destroy() {
    delete instance;
    instance = nullptr;
}

bool PlayerInfo::Save(bool mirror) {
    // The zeros terminate both texts and fill the record fields that the profile file does not
    // use.
    unsigned char profile[kSaveDataSize] = {};
    profile[offsetof(SaveData, active)] = newbieGuide ? 1 : 0;
    CopyText(profile + offsetof(SaveData, login), login);
    CopyText(profile + offsetof(SaveData, password), password);
    bool saved = WriteWholeFile(WritablePathOf(kProfileFile), profile, sizeof(profile));

    int32_t gift[3] = {giftDate.year, giftDate.month, giftDate.day};
    // The write stands before "&& saved" so that the gift file is still written when the profile
    // file failed.
    saved = WriteWholeFile(WritablePathOf(kGiftFile), gift, sizeof(gift)) && saved;

    // The upload neither depends on the file writes nor changes the result.
    if (mirror && saveData != nullptr) SetValue(MirrorText(*saveData).c_str());
    return saved;
}

bool PlayerInfo::LoadFiles() {
    std::vector<unsigned char> bytes;
    // On a missing or wrongly sized file, nothing in the profile changes and the gift file is not
    // read either.
    if (!ReadQuietly(WritablePathOf(kProfileFile), bytes) || bytes.size() != kSaveDataSize) {
        return false;
    }
    newbieGuide = bytes[offsetof(SaveData, active)] != 0;
    login = TextAt(bytes.data() + offsetof(SaveData, login));
    password = TextAt(bytes.data() + offsetof(SaveData, password));
    // Reusing the buffer is fine here, as login and password were copied out above. A missing,
    // short or implausible gift file keeps the current giftDate and does not turn the result
    // false.
    if (ReadQuietly(WritablePathOf(kGiftFile), bytes) && bytes.size() >= kGiftFileSize) {
        const GiftDate stored{Int32At(bytes.data()), Int32At(bytes.data() + 4),
                              Int32At(bytes.data() + 8)};
        if (IsStoredGiftDate(stored)) giftDate = stored;
    }
    return true;
}

bool PlayerInfo::Load(bool mirror) {
    if (!mirror) {
        // The files are read first; otherwise the stored login would overwrite the host's id. That
        // id is applied even when the read failed, so false can come with a filled login.
        bool read = LoadFiles();
        // The host's user id wins, so the player store finds the same record next start.
        std::string hostID(userID);
        if (!hostID.empty())
            login = hostID.substr(0, WholeCharactersWithin(hostID, kSaveDataTextMax));
        return read;
    }
    char text[1024] = {};
    // A failed fetch goes through Save(true), which rewrites both local files as well as
    // uploading.
    if (GetValue(text)) {
        if (saveData != nullptr) ApplyMirrorText(text, *saveData);
    } else {
        (void)Save(true);
    }
    return true;
}

std::string PlayerInfo::MirrorText(const SaveData& record) {
    // Ten numbers of at most 11 characters, nine separators and the terminator need 120 bytes, so
    // the text is never cut.
    char text[160];
    std::snprintf(text, sizeof(text), "%d_%d_%d_%d_%d_%d_%d_%d_%d_%d", record.avatar, record.level,
                  record.lives, record.stamina, record.coins, record.highScore, record.lifeItems,
                  record.timeItems, record.eraserItems, record.staminaTime);
    return text;
}

void PlayerInfo::ApplyMirrorText(const char* text, SaveData& record) {
    // The mirror order, which is not the record's order.
    const size_t order[] = {offsetof(SaveData, avatar),      offsetof(SaveData, level),
                            offsetof(SaveData, lives),       offsetof(SaveData, stamina),
                            offsetof(SaveData, coins),       offsetof(SaveData, highScore),
                            offsetof(SaveData, lifeItems),   offsetof(SaveData, timeItems),
                            offsetof(SaveData, eraserItems), offsetof(SaveData, staminaTime)};
    // Fields are written through their offsets, so each one listed must be a 32-bit integer. A new
    // statistic needs the same place here and in MirrorText.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&record);
    const char* cursor = text;
    for (size_t i = 0; cursor != nullptr && i < sizeof(order) / sizeof(order[0]); ++i) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // look like a bad number.
        errno = 0;
        long long value = std::strtoll(cursor, &end, 10);
        // Checked in the wider type before narrowing: 3000000000 stops the reading instead of
        // wrapping to a negative value.
        if (end == cursor || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return;
        int32_t number = static_cast<int32_t>(value);
        std::memcpy(bytes + order[i], &number, sizeof(number));
        // The number is stored before its separator is checked, so "3_7x9_5" sets avatar to 3 and
        // level to 7, then stops. The tenth number normally ends here too, having no '_' after it.
        if (*end != '_') return;
        cursor = end + 1;
    }
}
