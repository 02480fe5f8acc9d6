#include "host/HostDialogs.h"

#include <cstdio>

#include "data/CoinPackages.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "ui/AlertLayer.h"

namespace host {

namespace {
// Above every layer and dialog of the game's own.
constexpr int kDialogZ = 1000;
// Tags of the host's dialogs, far from the game's.
constexpr int kFirstTag = 90000;
}  // namespace

bool HostDialogs::ask(const std::string& text, std::function<void(bool)> answer) {
    return open(text, true, std::move(answer));
}

bool HostDialogs::tell(const std::string& text) {
    return open(text, false, nullptr);
}

bool HostDialogs::open(const std::string& text, bool question, std::function<void(bool)> answer) {
    eng::Director* director = eng::Director::getInstance();
    // A scene replaced in this frame has not entered yet; the dialog goes where it will show.
    eng::Scene* scene =
        director->getNextScene() ? director->getNextScene() : director->getRunningScene();
    if (!scene) return false;
    int tag = kFirstTag + nextTag_++ % 1000;
    AlertLayer* dialog =
        AlertLayer::create(text, tag, this, question ? ALERT_OK_CANCEL : ALERT_OK, 1);
    if (!dialog) return false;
    dialog->setBackKeyCancels(true);
    scene->addChild(dialog, kDialogZ, tag);
    if (answer) pending_[tag] = std::move(answer);
    return true;
}

void HostDialogs::onAlertOk(AlertLayer* alert) {
    answer(alert, true);
}

void HostDialogs::onAlertCancel(AlertLayer* alert) {
    answer(alert, false);
}

void HostDialogs::answer(AlertLayer* alert, bool yes) {
    auto it = pending_.find(alert->getTag());
    if (it == pending_.end()) return;
    std::function<void(bool)> reply = std::move(it->second);
    pending_.erase(it);
    reply(yes);
}

std::string DescribeProduct(const std::string& productId) {
    for (int i = 0; i < kCoinPackageCount; ++i) {
        if (CoinPackageProduct(i) != productId) continue;
        const int coins = CoinPackageCoins(i);
        char text[64];
        // The shop asks for one yuan a hundred coins.
        std::snprintf(text, sizeof text, "%d金币（%.2f元）", coins, coins / 100.0);
        return text;
    }
    return productId;
}

}  // namespace host
