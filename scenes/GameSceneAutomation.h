#pragma once
// The quiz scene's automation surface.
//
// Screens: "quiz-guide" or "quiz-play" (the question screen of the beginner's guide or of a
// game), the panels "quiz-shop", "quiz-gift", "quiz-end", "quiz-results",
// "quiz-statistics", and while a dialog is open "quiz-countdown", "quiz-right", "quiz-wrong",
// "quiz-correct-answer", "quiz-level-banner", "quiz-notice", "quiz-guide-pointer",
// "quiz-guide-end", "quiz-leave".
// Roles on the question screen: "choice-correct" (the button of the right choice),
// "choice-wrong-1" … "choice-wrong-3", "back", "shop", "gift", and the item boxes "coins",
// "life", "eraser", "time"; in the shop "buy-life", "buy-time", "buy-eraser", "buy-mystery",
// "buy-double", "buy-bundle" and "close"; on the gift panel "claim" and "close"; "next" on
// the end screen; "lobby", "replay" and "statistics" on the results; "close" on the
// statistics; "ok", "cancel" and "pointer" in a dialog.
// A word book's game names its question screen "quiz-book" and its end screen
// "quiz-book-end"; its question screen adds the role "word" (the word, tapped to hear it).
// Readings: "score", "question" (level and question number, "L:Q", changes with every new
// question), "right", "wrong", "word" (the word asked), and the player's numbers.

#include "engine/AutomationSurface.h"

class GameScene;

class GameSceneAutomation : public eng::AutomationSurface {
public:
    // The quiz layer is not owned; the surface lives in the layer's scene.
    explicit GameSceneAutomation(const GameScene* quiz) : quiz_(quiz) {}

    std::string screen() const override;
    std::vector<eng::AutomationControl> controls() const override;
    std::string reading(const std::string& name) const override;

private:
    const GameScene* quiz_;
};
