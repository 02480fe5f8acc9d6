#pragma once
// SceneFixture: what a scene test needs around the scene — one real tesvo-server for the
// whole test binary, a fresh writable directory, fresh data singletons and process-wide
// flags, the web client pointed at the server, a headless engine (TestDriver) and, when
// asked, the desktop host.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "host/DesktopHost.h"

struct SaveData;

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The server shared by every test of the binary (started on first use).
    static std::string ServerURL();
    // A login no other test of this run has used.
    static std::string UniqueLogin(const std::string& prefix);

    // Starts the desktop host (it reports config.userId at once when not empty).
    void StartHost(host::HostConfig config);
    // Does what the login scene does for a signed-in player, without the scene: creates the
    // data singletons and the profile, a local record for `login`, registers and signs in.
    SaveData* SignInPlayer(const std::string& login);

    // A node's box in world (scene) space; nodes are not rotated on these screens.
    static eng::Rect WorldBox(const eng::Node* node);

    // The record of `login` as the player file in `directory` holds it (a failure when none).
    SaveData StoredRecordOf(const std::string& login) const;

    // The layer of type T at the top of the running scene, or null.
    template <typename T>
    T* RunningLayer() const;

    std::string directory;
    std::unique_ptr<eng::TestDriver> driver;
    std::unique_ptr<host::DesktopHost> desktopHost;
};

template <typename T>
T* SceneFixture::RunningLayer() const {
    eng::Scene* scene = driver->runningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (T* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}
