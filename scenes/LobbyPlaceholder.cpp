// Stands in for the lobby until its scene exists: the title screen again.
#include "scenes/MainScene.h"
#include "scenes/SceneFactory.h"

eng::Scene* CreateLobbyScene() { return MainScene::scene(); }
