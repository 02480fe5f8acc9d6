/*
 * Publishes the host's methods to the game as lambdas on the shared PlatformBridge and answers
 * them through the game's TESVO_NATIVE functions. start() publishes, then reports the settings;
 * from then on a call from the game is recorded and answered either inside the call or, for a
 * purchase, later from a thread of its own. mutex_ guards the request log and the list of those
 * threads. stop() joins them before it withdraws the methods.
 */
#include "host/DesktopHost.h"

#include <SDL.h>

#include <chrono>

#include "bridge/HostNotifications.h"
#include "bridge/ObjCalls.h"
#include "engine/Log.h"
#include "engine/PlatformBridge.h"
#include "engine/RenderBackend.h"
#include "engine/View.h"
#include "settings/SettingsFile.h"

namespace host {

namespace {

// JNI descriptor for a method with no arguments and no result.
const char* const kSigVoid = "()V";
// The phone's host opens a page of other games; the desktop has none and says so.
const char* const kMoreGamesNotice = "更多游戏只在手机上提供，敬请期待。";

// The environment and class arguments are opaque to the game; the host passes its own.
eng::PlatformEnv* const kEnv = nullptr;
// Only the address matters: it gives the class argument a value that is not null.
const int kClassToken = 0;
const eng::PlatformClass kClass = &kClassToken;

}  // namespace

// Each current value is passed as the fallback for its own key; the other fields, such as userId
// and interactive, come back as they were given.
HostConfig LoadHostConfig(const std::string& settingsPath, HostConfig config) {
    const settings::SettingsFile file = settings::SettingsFile::Read(settingsPath);
    config.storeAnswer = file.text("host", "store_answer", config.storeAnswer);
    config.musicEnabled = file.flag("host", "music_enabled", config.musicEnabled);
    return config;
}

DesktopHost::DesktopHost(HostConfig config) : config_(std::move(config)) {}

// A std::thread destroyed while still joinable ends the process, so threads_ must be emptied
// before the members go.
DesktopHost::~DesktopHost() {
    stop();
}

void DesktopHost::start() {
    if (started_) return;
    started_ = true;
    // Comes before the reports, so the methods are already registered when the game hears its
    // first notification.
    publishMethods();
    // A phone's host reports from its own thread; the game must not depend on when.
    std::thread reporter([this] {
        TESVO_NATIVE(onSetMusicEnbled)(kEnv, kClass, config_.musicEnabled ? 1 : 0);
        TESVO_NATIVE(wifiInit)(kEnv, kClass, config_.macAddress.c_str());
        if (!config_.userId.empty()) {
            TESVO_NATIVE(SetUserID)(kEnv, kClass, config_.userId.c_str());
        }
    });
    // The thread uses `this` and config_, so it may not outlive this call. The native functions it
    // calls must not wait for the thread that called start().
    reporter.join();
}

void DesktopHost::stop() {
    std::vector<std::thread> pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Takes the list under the lock but joins outside it: a reply that led back into record()
        // would otherwise wait for a mutex that the joining thread holds.
        pending.swap(threads_);
    }
    for (std::thread& t : pending) t.join();
    // The published lambdas hold `this`, so they must be gone before the object is. A second
    // stop(), as from the destructor, skips this.
    if (started_) eng::PlatformBridge::getInstance().withdrawAll();
    started_ = false;
}

// Returns a copy made under the lock, so the caller can walk it while new requests are recorded.
std::vector<std::string> DesktopHost::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void DesktopHost::record(const std::string& request) {
    eng::LogDebug("host: %s", request.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
}

// The thread gets copies of the delay and the result rather than `this`. The purchase call returns
// at once, and with the default of 300 the game hears the outcome some 300 ms later, on this other
// thread.
void DesktopHost::reportLater(bool success) {
    int delayMs = config_.storeReplyDelayMs;
    std::thread reply([delayMs, success] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (success) {
            TESVO_NATIVE(onPaymentSuccessJNI)(kEnv, kClass);
        } else {
            TESVO_NATIVE(onPaymentFailJNI)(kEnv, kClass);
        }
    });
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.push_back(std::move(reply));
}

// With a scene, the dialog shows only `text` and `answer` runs after this has returned. Without
// one, the system box blocks and `answer` runs before the return; `title`, `yes` and `no` serve
// that box alone.
void DesktopHost::askPlayer(const std::string& title, const std::string& text, const char* yes,
                            const char* no, const std::function<void(bool)>& answer) {
    if (dialogs_.ask(text, answer)) return;
    // The second value is the id that comes back in `pressed`; anything but 1 counts as no.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes},
    };
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    eng::RenderBackend* backend = eng::View::getInstance()->getBackend();
    box.window = backend ? backend->window() : nullptr;  // kept above the game's window
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = 0;
    // No dialog possible at all: go on as if confirmed.
    answer(SDL_ShowMessageBox(&box, &pressed) != 0 || pressed == 1);
}

void DesktopHost::publishMethods() {
    eng::PlatformBridge& bridge = eng::PlatformBridge::getInstance();
    const std::string cls = kHostClassPath;

    // The descriptor takes an int and a String; only the String, the product id, is used here.
    bridge.publish(cls, "onIAP_execPayment", "(ILjava/lang/String;)V",
                   [this](const eng::PlatformArgs& args) {
                       record("buy " + args.text);
                       if (config_.interactive) {
                           askPlayer("商店", "确定购买" + DescribeProduct(args.text) + "吗？",
                                     "购买", "取消", [this](bool yes) { reportLater(yes); });
                       } else {
                           // Only "success" reports a success; "fail", "cancel" or any other text
                           // ends in the failure notification.
                           reportLater(config_.storeAnswer == "success");
                       }
                       return 0;
                   });
    bridge.publish(cls, "onGetProducts", kSigVoid, [this](const eng::PlatformArgs&) {
        record("GetProducts");
        // Unlike a purchase, this is answered inside the call, before onGetProducts returns.
        TESVO_NATIVE(SetProduct)(kEnv, kClass, 0, "coins_200000", "hk$38.00", "200,000 Coins");
        return 0;
    });
    bridge.publish(cls, "onCB_Init", kSigVoid, [this](const eng::PlatformArgs&) {
        record("CB_Init");
        return 0;
    });
    bridge.publish(cls, "onCB_Show", kSigVoid, [this](const eng::PlatformArgs&) {
        record("CB_Show");
        return 0;
    });
    bridge.publish(cls, "onCB_ShowMoreGame", kSigVoid, [this](const eng::PlatformArgs&) {
        record("CB_ShowMoreGame: more games page");
        if (config_.interactive) dialogs_.tell(kMoreGamesNotice);
        return 0;
    });
    bridge.publish(cls, "onCB_HasCache", "()I", [this](const eng::PlatformArgs&) {
        record("CB_HasCache");
        return 1;
    });
    bridge.publish(cls, "onExitGame", kSigVoid, [this](const eng::PlatformArgs&) {
        record("ExitGame");
        // Captures nothing, so HostDialogs can keep it until the player answers, long after this
        // handler has returned.
        auto reply = [](bool confirmed) {
            if (confirmed) {
                TESVO_NATIVE(onExitOkJNI)(kEnv, kClass);
            } else {
                TESVO_NATIVE(onExitCancelJNI)(kEnv, kClass);
            }
        };
        if (config_.interactive) {
            askPlayer("退出", "确定要退出游戏吗？", "退出", "取消", reply);
        } else {
            // onExitOkJNI runs here while the game is still inside its own onExitGame call.
            reply(true);
        }
        return 0;
    });
}

}  // namespace host
