#include "app/ScreenRecorder.h"

#include <cxxabi.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

ScreenRecorder::ScreenRecorder(std::string directory) : directory_(std::move(directory)) {
    if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
    // Parents one by one, like mkdir -p.
    for (size_t i = 1; i < directory_.size(); ++i)
        if (directory_[i] == '/') mkdir(directory_.substr(0, i).c_str(), 0755);
}

void ScreenRecorder::attach() {
    eng::Director::getInstance()->addFrameListener([this](unsigned) { afterFrame(); });
}

std::string ScreenRecorder::nameOf(const eng::Node* node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : node->getDescription();
    std::free(demangled);
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    if (node->getTag() != -1) name += "_" + std::to_string(node->getTag());
    return name;
}

std::set<ScreenRecorder::Seen> ScreenRecorder::watched(const eng::Scene* scene) const {
    std::set<Seen> nodes;
    if (!scene) return nodes;
    auto see = [&nodes](const eng::Node* node) {
        nodes.emplace(node, node->getTag(), node->getDescription());
    };
    for (const eng::Node* child : scene->getChildren()) {
        see(child);
        for (const eng::Node* grandchild : child->getChildren()) see(grandchild);
    }
    return nodes;
}

void ScreenRecorder::afterFrame() {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    std::set<Seen> nodes = watched(scene);
    std::string name;
    if (scene != lastScene_) {
        name = scene->getChildren().empty() ? nameOf(scene) : nameOf(scene->getChildren()[0]);
    } else if (nodes != lastNodes_) {
        for (const Seen& seen : nodes)
            if (!lastNodes_.count(seen)) {
                // Panels are named after the screen they open on: "GameScene_Menu_2".
                const eng::Node* node = std::get<0>(seen);
                const eng::Node* screen =
                    scene->getChildren().empty() ? nullptr : scene->getChildren()[0];
                name =
                    screen && node != screen ? nameOf(screen) + "_" + nameOf(node) : nameOf(node);
                break;
            }
        if (name.empty()) name = "removed";
    }
    lastScene_ = scene;
    lastNodes_ = std::move(nodes);
    if (name.empty()) return;
    char number[16];
    std::snprintf(number, sizeof number, "%03u_", saved_ + 1);
    std::string path = directory_ + number + name + ".png";
    if (eng::Director::getInstance()->saveScreenshot(path))
        ++saved_;
    else
        eng::LogWarning("screenshot %s failed", path.c_str());
}
