#pragma once
// The first scene: creates the data singletons, shows the start picture with a busy
// indicator, waits for the host to report the user id (checks 2, 4, 8, 16 and 26 s after the
// start), signs the player in — registering the account on first use — restores the
// statistics stored on the service and hands over to the title scene. A failure shows a
// notice whose OK quits the game.

#include "engine/Layer.h"
#include "ui/AlertDelegate.h"

namespace eng {
class Scene;
}

class LoginScene : public eng::Layer, public AlertDelegate {
public:
    static constexpr int kTagBusy = 10;
    static constexpr int kTagNotice = 9;

    // A new scene holding one new LoginScene.
    static eng::Scene* scene();
    // A new, initialised, autoreleased LoginScene, or null.
    static LoginScene* create();

    bool init() override;
    void LoadLoginMenu();
    // One scheduled check; signs in once the host has reported (or after the fifth check).
    void ActionGameStart(eng::Node* sender);

    void onAlertOk(AlertLayer* alert) override;
    void onAlertCancel(AlertLayer* alert) override;

    ~LoginScene() override;
    const char* getDescription() const override { return "LoginScene"; }

private:
    LoginScene() = default;
    // Finds or creates the player's record and signs in; false when the scene should stop
    // (a notice is showing). `retried` is set on the pass after a registration.
    void SignIn(bool retried);
    void ShowNotice(const char* text);
};
