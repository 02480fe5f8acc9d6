#pragma once
// PlayerInfo: the signed-in player's profile for the whole run. A process-wide singleton
// (Create/share/Destroy) kept in two files of the writable directory, "tesvoOL.dat" (guide
// flag, login, password, in a 137-byte SaveData-shaped image) and "tesvoOL.gift" (the date
// of the last daily gift), and mirrored to the web service as one underscore-joined text
// of the ten statistics of `saveData`.

#include <cstdint>
#include <string>

#include "data/SaveData.h"

class PlayerInfo {
public:
    struct GiftDate {
        // Broken-down local time numbering: years since 1900, month 0..11, day 1..31.
        int32_t year = 0;
        int32_t month = 0;
        int32_t day = 0;
    };

    // Creates the profile with its initial values; true also when it already exists.
    static bool Create();
    // The profile, or null before Create().
    static PlayerInfo* share();
    static void Destroy();

    // Rewrites both files; with `mirror` and a `saveData`, also uploads the mirror text
    // (SetValue). Files that cannot be written are skipped. The result carries no meaning.
    [[nodiscard]] bool Save(bool mirror);
    // Load(false): reads both files (a profile file of any size but 137 bytes counts as
    // missing), then lets the host's user id, when there is one, replace `login`; true when
    // the profile file was read. Load(true): fetches the mirror text and applies it to
    // `saveData` (which must be set), or uploads the local values when the fetch fails;
    // always true.
    [[nodiscard]] bool Load(bool mirror);

    // "avatar_level_lives_stamina_coins_highScore_lifeItems_timeItems_eraserItems_staminaTime"
    static std::string MirrorText(const SaveData& record);
    // Reads the numbers of a mirror text in that order into `record`, up to the first part
    // that is not a number followed by '_'; the fields after it keep their values.
    static void ApplyMirrorText(const char* text, SaveData& record);

    std::string login;
    std::string password;  // only loaded and saved back
    bool newbieGuide = true;
    int32_t selectedLevel = 0;  // zero-based mission chosen on the lobby map
    int32_t cheerFriend = -1;   // friend-list index of the friend cheering next game, or -1
    GiftDate giftDate;
    SaveData* saveData = nullptr;  // the player store's record; not owned

private:
    PlayerInfo() = default;
    bool LoadFiles();
};
