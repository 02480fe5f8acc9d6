#include "app/FirstScene.h"

#include "engine/Director.h"
#include "scenes/LoginScene.h"

// The login scene signs the player in and hands over to the title screen.
void RunFirstScene() {
    eng::Director::getInstance()->runWithScene(LoginScene::scene());
}
