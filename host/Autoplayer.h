#pragma once
// The desktop host playing by itself (--autoplay): each frame it looks at the screen and
// taps what a player would — through sign-in and the title screen to the lobby, buys an
// item in the mall, picks a cheering friend when there is one, plays the beginner's guide
// and a real game (claiming the daily gift, using items), reads the results and the
// ranking, goes back to the lobby and leaves through the title screen's exit.
//
// Taps go through the engine's input router at the centre of the node they aim at, so the
// game sees nothing but ordinary touches.

#include <string>

namespace eng {
class Node;
class Scene;
}  // namespace eng

class AlertLayer;
class GameMainScene;
class GameScene;
class MainScene;

namespace host {

class Autoplayer {
public:
    // Gives up (and reports failure) after this many frames.
    explicit Autoplayer(unsigned frameBudget = 60000) : frameBudget_(frameBudget) {}

    // One look at the screen; call after every frame.
    void afterFrame(unsigned frame);

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    // "autoplay: ..." — score, level, coins and items of the player, or why it stopped.
    std::string summary() const;

private:
    enum class Phase { Title, Lobby, Guide, Game, Results, BackToLobby, Leaving, Done };

    void onTitle(MainScene* title);
    void onLobby(GameMainScene* lobby);
    void onQuiz(GameScene* quiz);
    // Answers an open dialog when it asks for a tap; true when it did or must wait.
    bool handleDialog(eng::Node* layer);
    // Prints the statistics the player starts with (restored from the service).
    void reportSignIn();
    // A second player asks the first to be friends through the service, so that the lobby
    // has a request to accept and a friend to cheer.
    void befriendBuddy();

    bool tap(const eng::Node* node);
    void tapPoint(float x, float y);
    void waitFrames(unsigned frames) { nextActionFrame_ = frame_ + frames; }
    void fail(const std::string& why);

    unsigned frameBudget_;
    unsigned frame_ = 0;
    unsigned nextActionFrame_ = 0;
    const eng::Scene* lastScene_ = nullptr;
    Phase phase_ = Phase::Title;
    int titleStep_ = 0;
    int lobbyStep_ = 0;
    int quizStep_ = 0;
    int questionsAnswered_ = 0;
    int score_ = 0;
    bool boughtInShop_ = false;
    int lastQuestionIndex_ = -1;
    int lastLevelIndex_ = -100;
    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace host
