#include "app/FirstScene.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

// A title over the background until the login screen takes this place.
void RunFirstScene() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);

    eng::Sprite* background = eng::Sprite::create("BG.png");
    const eng::Size picture = background->getContentSize();
    if (picture.width > 0 && picture.height > 0)
        background->setScale(win.width / picture.width, win.height / picture.height);
    background->setPosition(win.width / 2, win.height / 2);
    layer->addChild(background);

    eng::Label* title = eng::Label::create("Tesvorika 单词大冒险", "GillSans-Bold", 48);
    title->setColor(eng::Color3B(48, 181, 238));
    title->setPosition(win.width / 2, win.height * 0.6f);
    layer->addChild(title, 1);

    director->runWithScene(scene);
}
