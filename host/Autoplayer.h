#pragma once
// The desktop host playing by itself (--autoplay): each frame it reads the running scene's
// automation surface and presses what a player would — the title screen's pages, the lobby
// (coins bought in the coin shop, an item in the mall, the avatar, a second player's friend
// request accepted and that friend cheering), the beginner's guide and a real game (the
// daily gift, items), the results, the ranking and the statistics, back to the lobby; then
// the 词书 panel, where it chooses the first word book and plays one level of it (the last
// open mission, its first word answered wrong and tapped to hear), and the 错题本 panel with
// that word; and out through the title screen's exit.
//
// It knows the screens and buttons only by the names the surfaces give them; presses go
// through the engine's input router at the centre of the button's node, so the game sees
// nothing but ordinary touches. The visit fails when it ends without having reached every
// screen of its tour (kTour).

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace eng {
class AutomationSurface;
class Node;
class Scene;
}  // namespace eng

namespace host {

class Autoplayer {
public:
    // Has a second player, through the service, ask `player` to be friends (a new one each
    // visit, so that every visit has a request to accept and a friend who may cheer today).
    using Befriend = std::function<void(const std::string& player)>;

    // The screens every visit must reach.
    static const std::vector<std::string>& tour();

    // Gives up (and reports failure) after frameBudget frames.
    explicit Autoplayer(Befriend befriend, unsigned frameBudget = 60000);

    // One look at the screen; call after every frame.
    void afterFrame(unsigned frame);

    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    const std::set<std::string>& reached() const { return reached_; }
    // "autoplay: ..." — score, level, coins and items of the player, or why it stopped.
    std::string summary() const;
    // "autoplay: screens: NAME NAME ..." — every screen reached, in name order.
    std::string screensLine() const;

private:
    enum class Phase {
        Title,
        Lobby,
        Game,
        BackToLobby,
        BookLobby,
        BookGame,
        MistakesLobby,
        Leaving,
        Done
    };

    void act(const eng::AutomationSurface& surface, const std::string& screen);
    // Answers an open dialog; true when the screen is a dialog (answered or waited on).
    bool answerDialog(const eng::AutomationSurface& surface, const std::string& screen);
    void onTitle(const eng::AutomationSurface& surface, const std::string& screen);
    void onLobby(const eng::AutomationSurface& surface, const std::string& screen);
    void onBookLobby(const eng::AutomationSurface& surface);
    void onBookQuestion(const eng::AutomationSurface& surface);
    void onQuiz(const eng::AutomationSurface& surface, const std::string& screen);
    void reportSignIn(const eng::AutomationSurface& surface);
    void finish();

    bool press(const eng::AutomationSurface& surface, const std::string& role);
    bool tap(const eng::Node* node);
    void waitFrames(unsigned frames) { nextActionFrame_ = frame_ + frames; }
    void fail(const std::string& why);

    Befriend befriend_;
    unsigned frameBudget_;
    unsigned frame_ = 0;
    unsigned nextActionFrame_ = 0;
    const eng::Scene* lastScene_ = nullptr;
    std::string lastScreen_;
    std::set<std::string> reached_;
    Phase phase_ = Phase::Title;
    bool reportedSignIn_ = false;
    size_t titleGoal_ = 0;
    size_t lobbyStep_ = 0;  // the next step of the lobby's tour
    size_t quizStep_ = 0;   // the next step of the first game's tour
    int resultsStep_ = 0;
    bool statisticsSeen_ = false;
    bool boughtInShop_ = false;
    std::string lastQuestion_;
    int questionsAnswered_ = 0;
    int bookQuestions_ = 0;
    std::string score_ = "0";
    // The player's numbers as last read: "best", "level", "coins", the item counts.
    std::vector<std::pair<std::string, std::string>> player_;
    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace host
