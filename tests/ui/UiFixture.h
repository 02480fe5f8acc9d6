// A headless engine with a plain running scene, for the toolkit's tests. The pictures the
// toolkit names are replaced by plain coloured rectangles of known sizes, so that layouts can
// be checked against numbers whatever the real artwork looks like.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/Scene.h"
#include "engine/TestDriver.h"
#include "engine/Types.h"

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a w × h rectangle into the texture cache under `name`.
    static void FakePicture(const char* name, int w, int h, const eng::Color4B& color);

    eng::TestDriver& driver() { return *driver_; }
    eng::Scene* scene() const { return scene_; }
    eng::Size winSize() const;
    // Sound files played since the last call.
    std::vector<std::string> takeSounds();

private:
    std::unique_ptr<eng::TestDriver> driver_;
    eng::Scene* scene_ = nullptr;
    size_t soundsSeen_ = 0;
};

// Sizes of the stand-in pictures.
namespace fake {
constexpr int kNoticeW = 400, kNoticeH = 240;
constexpr int kButtonW = 120, kButtonH = 50;
constexpr int kReplyH = 46, kSendH = 48;
constexpr int kMessageW = 420, kMessageH = 260;
constexpr int kConfirmW = 360, kConfirmH = 200;
}  // namespace fake
