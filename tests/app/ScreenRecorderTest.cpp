#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/ScreenRecorder.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TestDriver.h"

namespace fs = std::filesystem;

namespace {
std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}
}  // namespace

// A panel is named after the screen it opens on, then its own class and tag.
TEST(ScreenRecorder, SavesOneShotPerNewSceneOrPanelAndNoneForQuietFrames) {
    fs::path dir = fs::temp_directory_path() / ("tesvo_screens_" + std::to_string(getpid()));
    fs::remove_all(dir);
    eng::TestDriver driver(854, 480);
    ScreenRecorder recorder((dir / "nested").string());
    recorder.attach();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* root = eng::Layer::create();
    scene->addChild(root);
    driver.runScene(scene);
    driver.step(5);
    eng::Layer* panel = eng::Layer::create();
    root->addChild(panel, 0, 6);
    driver.step(5);
    root->removeChild(panel);
    driver.step(5);
    EXPECT_EQ(recorder.saved(), 3u);
    EXPECT_EQ(filesIn(dir / "nested"),
              (std::set<std::string>{"001_Layer.png", "002_Layer_Layer_6.png", "003_removed.png"}));
    fs::remove_all(dir);
}
