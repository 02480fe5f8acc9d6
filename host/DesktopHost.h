#pragma once
// The desktop stand-in for the phone's host activity. It offers the static methods the game
// looks up (store, display service, more-games page, exit confirmation) and calls the game's
// native notifications the way a phone's host would: the music flag and the user id right
// after start, purchase results a moment after a purchase, the exit answer.
//
// In a window the store and the exit ask the player in dialogs the game draws inside its
// window (see HostDialogs), and the more-games page, which the desktop does not have, is a
// notice; headless or when playing by itself, the store answers as the settings say and the
// exit is confirmed.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/HostDialogs.h"
#include "settings/SettingsDefaults.h"

namespace host {

struct HostConfig {
    std::string userId;  // reported through SetUserID; empty = report nothing
    bool musicEnabled = settings::kDefaultMusicEnabled;  // reported through onSetMusicEnbled
    bool interactive = false;  // window dialogs for the store and the exit
    // "success", "fail" or "cancel" when not interactive.
    std::string storeAnswer = settings::kDefaultStoreAnswer;
    int storeReplyDelayMs = 300;  // how long the store takes to report
    std::string macAddress = "02:00:00:00:00:01";
};

// Reads the "host" object of the settings file: "store_answer", "music_enabled".
// Missing keys keep the defaults of HostConfig.
HostConfig LoadHostConfig(const std::string& settingsPath, HostConfig defaults);

class DesktopHost {
public:
    explicit DesktopHost(HostConfig config);
    ~DesktopHost();  // stop()
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Publishes the host methods and reports the music flag, the network address and the
    // user id from a host thread; returns once that report has been made.
    void start();
    // Waits for pending reports and withdraws every method.
    void stop();

    // What the host was asked to do, for tests and the log ("CB_Show", "buy coins_x", ...).
    std::vector<std::string> requests() const;

private:
    void publishMethods();
    void record(const std::string& request);
    void reportLater(bool success);
    // In the game's window; a system message box over it when no scene runs.
    void askPlayer(const std::string& title, const std::string& text, const char* yes,
                   const char* no, const std::function<void(bool)>& answer);

    HostConfig config_;
    HostDialogs dialogs_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<std::thread> threads_;
    bool started_ = false;
};

}  // namespace host
