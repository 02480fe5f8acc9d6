/*
 * Builds the title screen by passing the call to MainScene.
 */
#include "scenes/MainScene.h"
#include "scenes/SceneFactory.h"

eng::Scene* CreateTitleScene() {
    return MainScene::scene();
}
