#pragma once
// The login scene's automation surface: "login" while it signs in, "login-notice" while its
// failure notice is open (role "ok", which ends the game).

#include "engine/AutomationSurface.h"

class LoginScene;

class LoginSceneAutomation : public eng::AutomationSurface {
public:
    // The login layer is not owned; the surface lives in the layer's scene.
    explicit LoginSceneAutomation(const LoginScene* login) : login_(login) {}

    std::string screen() const override;
    std::vector<eng::AutomationControl> controls() const override;

private:
    const LoginScene* login_;
};
