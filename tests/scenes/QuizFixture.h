#pragma once
// QuizFixture: a signed-in player against the shared tesvo-server and a quiz game driven
// headless, with helpers that play it the way a player taps it.

#include <functional>
#include <string>
#include <vector>

#include "tests/scenes/SceneFixture.h"

class AlertLayer;
class GameScene;
class PlayerInfo;
struct QusData;

class QuizFixture : public SceneFixture {
protected:
    void SetUp() override;

    // Runs a new quiz scene and waits through its countdown to the first question.
    GameScene* StartQuiz();
    // The quiz layer on screen (it changes when the scene is replaced).
    GameScene* quiz() const;
    PlayerInfo& profile() const;

    // Steps frames until `done` holds (true) or `seconds` of game time passed (false).
    bool StepUntil(const std::function<bool()>& done, double seconds);
    // The dialog with that tag on the quiz layer, or null.
    AlertLayer* Alert(int tag) const;
    // Taps a button of a dialog (0 OK, 1 Cancel) and lets the frame run.
    void PressAlert(int tag, int button);
    // Taps a node and lets one frame run.
    void Tap(const eng::Node* node);
    // The button of that role on the screen in front ("shop", "close", "next", "lobby"), as
    // the scene's automation surface names it; null when none takes a press now.
    const eng::Node* Control(const std::string& role) const;
    // Taps the right choice and waits for the next question (or whatever follows).
    void AnswerRight();
    // Taps a wrong choice, waits for the wrong-answer picture and confirms the notice.
    void AnswerWrong();
    // Opens the in-game shop through its button and closes it through its close button.
    void OpenShop();
    void CloseShop();
    // Opens the daily gift panel through its button.
    void OpenGiftPanel();
    // The number the bank files the question on screen under, or -1.
    int AskedNumber() const;
    // Whether the end screen's background is that picture.
    bool EndScreenShows(const std::string& picture) const;
    // A node under the quiz layer by tag path.
    eng::Node* Find(const std::vector<int>& path) const;
    std::string TextAt(const std::vector<int>& path) const;
    // How often a sound file ("timeout.mp3") was played since the test began.
    int TimesPlayed(const std::string& sound) const;
    // The mean brightness (0 … 255) of what the screen shows in the node's box, from a
    // screenshot of the current frame; -1 when no screenshot could be read.
    double Brightness(const eng::Node* node);
    // Writes a screenshot to $TESVO_SCREENS_DIR/<name>.png when that is set.
    void Screenshot(const std::string& name);

    SaveData* player = nullptr;
    std::string login;
    size_t soundsBefore = 0;
};
