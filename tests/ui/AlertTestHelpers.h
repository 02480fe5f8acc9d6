// A delegate that records what dialogs tell it, and a full-screen button that counts the
// touches that reach the scene beneath the dialogs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "ui/AlertLayer.h"

struct RecordingDelegate : AlertDelegate {
    std::vector<std::string> calls;  // "ok 5", "cancel 5": the call and the dialog's tag
    bool attachedDuringCall = false;
    std::function<void(AlertLayer*)> onOk;

    void onAlertOk(AlertLayer* alert) override {
        calls.push_back("ok " + std::to_string(alert->getTag()));
        attachedDuringCall = alert->getParent() != nullptr;
        if (onOk) onOk(alert);
    }
    void onAlertCancel(AlertLayer* alert) override {
        calls.push_back("cancel " + std::to_string(alert->getTag()));
        attachedDuringCall = alert->getParent() != nullptr;
    }
};

// Adds to the scene a menu whose one item covers the whole window; returns the item.
inline eng::MenuItem* AddBackgroundButton(eng::Scene* scene, const eng::Size& win, int* hits) {
    eng::MenuItem* item = eng::MenuItem::create([hits](eng::Ref*) { ++*hits; });
    item->setAnchorPoint(eng::Vec2(0, 0));
    item->setContentSize(win);
    item->setPosition(0, 0);
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(0, 0);
    scene->addChild(menu, 0);
    return item;
}
