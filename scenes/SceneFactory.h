#pragma once
// The scenes hand over to one another through these factories, so that no scene needs the
// others' headers. Each returns a new engine scene holding one new layer of that kind.

namespace eng {
class Scene;
}

// The title screen (MainScene).
eng::Scene* CreateTitleScene();
// The lobby (GameMainScene).
eng::Scene* CreateLobbyScene();
// A quiz game (GameScene), starting as the player profile says (guide or selected mission).
eng::Scene* CreateQuizScene();
