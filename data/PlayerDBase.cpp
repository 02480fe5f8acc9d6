/*
 * Keeps the player records in memory and copies them to and from the player file as raw bytes.
 * Create loads the file once; after that, changes made by InsertPlayer, UpdateScore or through a
 * returned pointer reach the disk only when Save is called. Because the bytes of SaveData are the
 * file format, a change to its layout makes existing files unreadable.
 */
#include "data/PlayerDBase.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "data/WholeFileWrite.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"

namespace {
PlayerDBase* instance = nullptr;

// Record texts are taken up to their first NUL (31 bytes at most) and the rest of the field
// zeroed, so junk after the terminator in an old file does not survive a load.
void NormaliseText(char (&field)[32]) {
    char copy[32];
    std::memcpy(copy, field, sizeof(copy));
    // Ends a text that fills the whole field, so that copying it back cannot read past the array.
    copy[kSaveDataTextMax] = '\0';
    SetSaveDataText(field, copy);
}
}  // namespace

bool PlayerDBase::Create() {
    if (!instance) {
        instance = new PlayerDBase();
        (void)instance->Load();  // no file yet on a first start: an empty store
    }
    return true;
}

PlayerDBase* PlayerDBase::share() {
    return instance;
}

void PlayerDBase::Destroy() {
    delete instance;
    instance = nullptr;
}

std::string PlayerDBase::FilePath() const {
    return eng::FileUtils::getInstance()->getWritablePath() + kFileName;
}

bool PlayerDBase::Load() {
    std::vector<unsigned char> bytes;
    const bool read = eng::FileUtils::getInstance()->getFileDataQuietly(FilePath(), bytes);
    if (!read) return false;

    // A 300-byte file gives records at 0 and 137; the next would end at 411, so the last 26 bytes
    // are left out.
    for (size_t at = 0; at + kSaveDataSize <= bytes.size(); at += kSaveDataSize) {
        auto record = std::make_unique<SaveData>();
        std::memcpy(record.get(), bytes.data() + at, kSaveDataSize);
        NormaliseText(record->login);
        NormaliseText(record->password);
        NormaliseText(record->name);
        // Appends to what is already held, so a second Load on the same store would duplicate the
        // records.
        records_.push_back(std::move(record));
    }
    return true;
}

bool PlayerDBase::Save() const {
    std::vector<unsigned char> bytes(records_.size() * kSaveDataSize);
    for (size_t i = 0; i < records_.size(); ++i) {
        std::memcpy(bytes.data() + i * kSaveDataSize, records_[i].get(), kSaveDataSize);
    }
    return WriteWholeFile(FilePath(), bytes.data(), bytes.size());
}

SaveData* PlayerDBase::GetPlayerData(const std::string& login) {
    for (const auto& record : records_) {
        // The first match wins, which hides a later record of the same login. Stored logins hold
        // at most 31 bytes, so a longer one has to be cut before it is looked up.
        if (login == record->login) return record.get();
    }
    return nullptr;
}

SaveData* PlayerDBase::InsertPlayer(const std::string& login, const std::string& password) {
    auto record = std::make_unique<SaveData>();
    // Clears the bytes behind the short texts as well, since Save writes the record out whole.
    std::memset(record.get(), 0, kSaveDataSize);
    record->active = 1;
    SetSaveDataText(record->login, login.c_str());
    SetSaveDataText(record->password, password.c_str());
    SetSaveDataText(record->name, login.c_str());
    record->highScore = 0;
    record->coins = 0;
    record->lifeItems = 1;
    record->eraserItems = 1;
    record->timeItems = 1;
    record->level = 1;
    record->avatar = 1;
    record->lives = 4;
    record->stamina = 50;
    record->staminaTime = static_cast<int32_t>(eng::GameClock().wallSeconds());
    records_.push_back(std::move(record));
    return records_.back().get();
}

int PlayerDBase::Login(const std::string& login, const std::string& password) {
    const SaveData* record = GetPlayerData(login);
    if (!record) return kLoginUnknown;
    return password == record->password ? kLoginOk : kLoginWrongPassword;
}

SaveData* PlayerDBase::UpdateScore(const std::string& login, int score) {
    SaveData* record = GetPlayerData(login);
    // Replaces the old score without comparing, so the caller decides whether the new one should
    // stand.
    if (record) record->highScore = score;
    return record;
}

SaveData* PlayerDBase::GetPlayerAt(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return records_[static_cast<size_t>(index)].get();
}
