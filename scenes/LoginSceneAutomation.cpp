#include "scenes/LoginSceneAutomation.h"

#include "scenes/LoginScene.h"
#include "scenes/SceneAutomation.h"

std::string LoginSceneAutomation::screen() const {
    return login_->getChildByTag(LoginScene::kTagNotice) ? "login-notice" : "login";
}

std::vector<eng::AutomationControl> LoginSceneAutomation::controls() const {
    // The busy indicator is a dialog too, without buttons.
    return automation::AlertControls(automation::TopAlert(login_));
}
