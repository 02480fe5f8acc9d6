#pragma once
// PlayerDBase: the local store of player records, one SaveData per account that has signed
// in on this machine, kept in "tesvoOL.usr" in the writable directory (137-byte records back
// to back, no header). A process-wide singleton: Create/share/Destroy.
//
// The store owns its records. Records are never removed, so every SaveData pointer it hands
// out stays valid until Destroy().

#include <deque>
#include <memory>
#include <string>

#include "data/SaveData.h"

class PlayerDBase {
public:
    static constexpr const char* kFileName = "tesvoOL.usr";

    // Login() results. The numbers are part of the store's interface: its callers are given
    // 0 for a match, 1 for a wrong password and 2 for an unknown login.
    static constexpr int kLoginOk = 0;
    static constexpr int kLoginWrongPassword = 1;
    static constexpr int kLoginUnknown = 2;
    static_assert(kLoginOk == 0 && kLoginWrongPassword == 1 && kLoginUnknown == 2,
                  "Login()'s results are fixed numbers");

    // Creates the empty store and loads the player file; true also when it already exists.
    static bool Create();
    // The store, or null before Create().
    static PlayerDBase* share();
    // Deletes every record and the store.
    static void Destroy();

    // Appends one record per whole 137 bytes of the player file (a shorter tail is ignored).
    // False when the file is missing; an empty file loads nothing and gives true.
    [[nodiscard]] bool Load();
    // Rewrites the player file with every record in order. False when it cannot be written;
    // the file then stays as the last good save left it, and the records stay in memory.
    [[nodiscard]] bool Save() const;

    // The first record whose login equals `login` byte for byte, or null.
    SaveData* GetPlayerData(const std::string& login);
    // Appends a new record with the starting values (login and name = `login`, texts cut to
    // 31 bytes, staminaTime = now). Does not look for an existing record of that login.
    SaveData* InsertPlayer(const std::string& login, const std::string& password);
    // kLoginOk, kLoginWrongPassword or kLoginUnknown.
    int Login(const std::string& login, const std::string& password);
    // Sets highScore of the record of `login` and returns it, or null; does not save.
    SaveData* UpdateScore(const std::string& login, int score);

    int GetCount() const { return static_cast<int>(records_.size()); }
    // The record at `index` in store order, or null when out of range.
    SaveData* GetPlayerAt(int index);

private:
    PlayerDBase() = default;
    std::string FilePath() const;

    std::deque<std::unique_ptr<SaveData>> records_;
};
