#include "host/Autoplayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/AutomationSurface.h"
#include "engine/Director.h"
#include "engine/InputRouter.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace host {

namespace {

// Frames to leave between two presses, and after a new screen appears, so that presses,
// actions and dialogs can run.
constexpr unsigned kPause = 12;

// The title pages to look at, in order, before the game starts.
const char* const kTitleGoals[] = {"introduction", "help", "about", "start"};

const char* const kPlayerNumbers[] = {"best",       "level",        "coins",
                                      "life-items", "eraser-items", "time-items"};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The first (or last) control whose role starts with `prefix`.
const eng::Node* ControlWithPrefix(const eng::AutomationSurface& surface, const std::string& prefix,
                                   bool last) {
    const eng::Node* found = nullptr;
    for (const eng::AutomationControl& control : surface.controls()) {
        if (!StartsWith(control.role, prefix)) continue;
        found = control.node;
        if (!last) break;
    }
    return found;
}

int Number(const std::string& text) {
    return std::atoi(text.c_str());
}

// How a step of the lobby's tour finds its button: by its role, or as the first or the last
// control whose role starts with the step's text.
enum class Pick { Role, FirstWithPrefix, LastWithPrefix };

struct LobbyStep {
    const char* role;
    Pick pick;
};

// The lobby's part of the visit, one press a step, before a mission starts a game.
const LobbyStep kLobbyTour[] = {
    {"tab-shop", Pick::Role},            // coins first: the coin shop,
    {"package-", Pick::LastWithPrefix},  // its largest package (the store says yes)
    {"tab-mall", Pick::Role},            // the item mall: buy its first item
    {"item-1", Pick::Role},
    {"head", Pick::Role},  // the head picture: the avatar choice (the first answer is taken)
    {"tab-friends", Pick::Role},
    {"tab-cheer", Pick::Role},  // the cheer panel and the first friend who may cheer
    {"cheer-", Pick::FirstWithPrefix},
    {"tab-map", Pick::Role},  // the last step: a mission is pressed on the map
};
constexpr size_t kLobbyMapStep = std::size(kLobbyTour) - 1;

// After the first game: a level of the first word book (entry 1 is the classic bank), then
// the mistakes round of the word answered wrong there; each ends by leaving the lobby.
const LobbyStep kBookTour[] = {
    {"books", Pick::Role},
    {"book-2", Pick::Role},
    {"tab-map", Pick::Role},  // then the last open mission: one level, and the game ends
};
const LobbyStep kMistakesTour[] = {
    {"books", Pick::Role},
    {"mistakes", Pick::Role},
    {"mistake-1", Pick::Role},
};

// How many missions of the map take a press.
int OpenMissions(const eng::AutomationSurface& surface) {
    int open = 0;
    for (const eng::AutomationControl& control : surface.controls())
        if (StartsWith(control.role, "mission-")) ++open;
    return open;
}

// The first game's part of the visit, one press a step before the questions are answered:
// the daily gift, an eraser (when there is one), a time item (with none left, the box opens
// the shop) and the shop, for a bottle of lives. A step whose reading is 0 is passed over.
struct QuizStep {
    const char* role;
    const char* reading;  // an item count the press needs; null when it needs none
    bool untilBought;     // only while the shop has sold nothing on this visit
};
const QuizStep kQuizTour[] = {
    {"gift", nullptr, false},
    {"eraser", "eraser-items", false},
    {"time", nullptr, false},
    {"shop", nullptr, true},
};
constexpr size_t kQuizAfterGift = 1;

const eng::Node* StepControl(const eng::AutomationSurface& surface, const LobbyStep& step) {
    if (step.pick == Pick::Role) return surface.control(step.role);
    return ControlWithPrefix(surface, step.role, step.pick == Pick::LastWithPrefix);
}

}  // namespace

const std::vector<std::string>& Autoplayer::tour() {
    // clang-format off
    static const std::vector<std::string> screens = {
        "login",
        "title", "title-introduction", "title-help-1", "title-help-2", "title-help-3",
        "title-about",
        "lobby-map", "lobby-friend-request", "lobby-shop", "lobby-buy-coins", "lobby-purchase",
        "lobby-mall", "lobby-avatar", "lobby-friends", "lobby-cheer", "lobby-notice",
        "quiz-countdown", "quiz-guide-pointer", "quiz-right", "quiz-wrong", "quiz-correct-answer",
        "quiz-guide-end", "quiz-play", "quiz-gift", "quiz-shop", "quiz-level-banner", "quiz-end",
        "quiz-results", "quiz-statistics",
        "lobby-books", "quiz-book", "quiz-book-end", "lobby-mistakes",
    };
    // clang-format on
    return screens;
}

Autoplayer::Autoplayer(Befriend befriend, unsigned frameBudget)
    : befriend_(std::move(befriend)), frameBudget_(frameBudget) {}

void Autoplayer::afterFrame(unsigned frame) {
    frame_ = frame;
    if (finished_ || failed_) return;
    if (frame_ > frameBudget_) {
        fail("no progress within the frame budget");
        return;
    }
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    const eng::AutomationSurface* surface = scene ? scene->automation() : nullptr;
    if (!surface) return;
    const std::string screen = surface->screen();
    if (screen.empty()) return;
    reached_.insert(screen);
    if (scene != lastScene_) {
        lastScene_ = scene;
        lobbyStep_ = 0;
        quizStep_ = 0;
        resultsStep_ = 0;
    }
    if (screen != lastScreen_) {
        lastScreen_ = screen;
        waitFrames(kPause);  // let the new screen settle
        return;
    }
    if (frame_ < nextActionFrame_) return;
    act(*surface, screen);
}

void Autoplayer::act(const eng::AutomationSurface& surface, const std::string& screen) {
    player_.clear();
    for (const char* name : kPlayerNumbers) player_.emplace_back(name, surface.reading(name));
    // A countdown, a picture, the store at work: nothing takes a press, so wait.
    if (surface.controls().empty()) return;
    if (answerDialog(surface, screen)) return;
    if (StartsWith(screen, "title")) {
        onTitle(surface, screen);
    } else if (StartsWith(screen, "lobby")) {
        onLobby(surface, screen);
    } else if (StartsWith(screen, "quiz")) {
        onQuiz(surface, screen);
    }
}

bool Autoplayer::answerDialog(const eng::AutomationSurface& surface, const std::string& screen) {
    const eng::Node* pointer = surface.control("pointer");
    const eng::Node* ok = surface.control("ok");
    const eng::Node* cancel = surface.control("cancel");
    if (!pointer && !ok && !cancel) return false;
    // Leaving the game and message input are declined; everything else is accepted
    // (purchases, friend requests, notices, the guide's pointers, the avatar).
    const bool decline = screen == "quiz-leave" || screen == "lobby-message-input";
    if (pointer) {
        tap(pointer);
    } else if (decline && cancel) {
        tap(cancel);
    } else {
        tap(ok ? ok : cancel);
    }
    waitFrames(kPause);
    return true;
}

void Autoplayer::onTitle(const eng::AutomationSurface& surface, const std::string& screen) {
    if (!reportedSignIn_) reportSignIn(surface);
    if (screen != "title") {
        // A text page goes back; the help pages go forward until they close.
        if (!press(surface, "back")) press(surface, "next");
        waitFrames(kPause);
        return;
    }
    const std::string choice = surface.reading("choice");
    if (phase_ == Phase::Title) {
        const std::string goal = kTitleGoals[titleGoal_];
        if (choice != goal) {
            press(surface, "right");
        } else {
            ++titleGoal_;
            if (goal == "start") {
                if (befriend_) befriend_(surface.reading("login"));
                phase_ = Phase::Lobby;
            }
            press(surface, "press");
        }
    } else if (phase_ == Phase::Leaving) {
        if (choice != "exit") {
            press(surface, "left");
        } else {
            finish();
            press(surface, "press");  // the host confirms; the title screen then ends the game
        }
    }
    waitFrames(kPause);
}

void Autoplayer::onLobby(const eng::AutomationSurface& surface, const std::string& screen) {
    if (phase_ == Phase::BackToLobby) phase_ = Phase::BookLobby;
    if (phase_ == Phase::BookLobby || phase_ == Phase::MistakesLobby) {
        onBookLobby(surface);
        waitFrames(kPause);
        return;
    }
    phase_ = Phase::Lobby;
    const std::string book = surface.reading("book");
    if (lobbyStep_ == kLobbyMapStep && !book.empty() && book != "classic") {
        // A book chosen on another phone (the service keeps the choice): the visit's real
        // game plays the classic bank, so the 词书 panel's first entry is chosen first.
        press(surface, screen == "lobby-books" ? "book-1" : "books");
        waitFrames(kPause);
        return;
    }
    if (lobbyStep_ < std::size(kLobbyTour)) {
        tap(StepControl(surface, kLobbyTour[lobbyStep_++]));
    } else {
        // The newest open mission but one, so that a level is cleared on the way.
        const int open = OpenMissions(surface);
        press(surface, "mission-" + std::to_string(open > 1 ? open - 1 : 1));
        lobbyStep_ = kLobbyMapStep;  // should the press not start a game, open the map again
    }
    waitFrames(kPause);
}

void Autoplayer::onBookLobby(const eng::AutomationSurface& surface) {
    const bool mistakes = phase_ == Phase::MistakesLobby;
    const LobbyStep* tour = mistakes ? kMistakesTour : kBookTour;
    const size_t steps = mistakes ? std::size(kMistakesTour) : std::size(kBookTour);
    const size_t step = lobbyStep_++;
    if (step < steps) {
        tap(StepControl(surface, tour[step]));
        return;
    }
    if (!mistakes && step == steps) {
        press(surface, "mission-" + std::to_string(std::max(OpenMissions(surface), 1)));
        return;
    }
    // Done, or the mission started no game (no stamina, or the day is done): back to the
    // title screen.
    phase_ = Phase::Leaving;
    press(surface, "exit");
}

void Autoplayer::onBookQuestion(const eng::AutomationSurface& surface) {
    phase_ = Phase::BookGame;
    const std::string question = surface.reading("question");
    if (question == lastQuestion_) return;  // answered; wait for the next
    // The first word is heard again, then answered wrong, so the 错题本 has a word.
    if (bookQuestions_ == 0 && quizStep_ == 0) {
        ++quizStep_;
        press(surface, "word");
        waitFrames(kPause);
        return;
    }
    const bool wrong = bookQuestions_ == 0;
    if (!tap(surface.control(wrong ? "choice-wrong-1" : "choice-correct"))) return;
    lastQuestion_ = question;
    ++bookQuestions_;
    ++questionsAnswered_;
    waitFrames(kPause);
}

void Autoplayer::onQuiz(const eng::AutomationSurface& surface, const std::string& screen) {
    if (screen == "quiz-book") {
        onBookQuestion(surface);
        return;
    }
    if (screen == "quiz-statistics") {
        statisticsSeen_ = true;
        press(surface, "close");
    } else if (screen == "quiz-results") {
        // The ranking came with the result screen: look at it and the statistics, go back.
        if (resultsStep_++ == 0) {
            waitFrames(kPause * 4);
            return;
        }
        if (!statisticsSeen_) {
            press(surface, "statistics");
        } else {
            phase_ = phase_ == Phase::BookGame ? Phase::MistakesLobby : Phase::BackToLobby;
            press(surface, "lobby");
        }
    } else if (screen == "quiz-end" || screen == "quiz-book-end") {
        score_ = surface.reading("score");
        press(surface, "next");
    } else if (screen == "quiz-shop") {
        // Lives once, then close it.
        if (!boughtInShop_ && press(surface, "buy-life")) {
            boughtInShop_ = true;
        } else {
            press(surface, "close");
        }
    } else if (screen == "quiz-gift") {
        // Today's gift when it can be claimed; then the panel closes.
        if (!press(surface, "claim")) press(surface, "close");
        if (quizStep_ < kQuizAfterGift) quizStep_ = kQuizAfterGift;
    } else if (screen == "quiz-play" && quizStep_ < std::size(kQuizTour)) {
        phase_ = Phase::Game;
        const QuizStep& step = kQuizTour[quizStep_++];
        const bool wanted = (!step.reading || Number(surface.reading(step.reading)) > 0) &&
                            !(step.untilBought && boughtInShop_);
        if (!wanted || !press(surface, step.role)) return;
    } else if (screen == "quiz-play" || screen == "quiz-guide") {
        const std::string question = surface.reading("question");
        if (question == lastQuestion_) return;  // answered; wait for the next
        if (!tap(surface.control("choice-correct"))) return;
        lastQuestion_ = question;
        ++questionsAnswered_;
    } else {
        return;
    }
    waitFrames(kPause);
}

void Autoplayer::reportSignIn(const eng::AutomationSurface& surface) {
    const std::string login = surface.reading("login");
    if (login.empty()) return;
    reportedSignIn_ = true;
    std::printf("autoplay: signed in as %s: best=%s level=%s coins=%s\n", login.c_str(),
                surface.reading("best").c_str(), surface.reading("level").c_str(),
                surface.reading("coins").c_str());
    std::fflush(stdout);
}

void Autoplayer::finish() {
    std::string missing;
    for (const std::string& screen : tour())
        if (!reached_.count(screen)) missing += " " + screen;
    if (!missing.empty()) {
        fail("screens not reached:" + missing);
        return;
    }
    phase_ = Phase::Done;
    finished_ = true;
}

bool Autoplayer::press(const eng::AutomationSurface& surface, const std::string& role) {
    return tap(surface.control(role));
}

bool Autoplayer::tap(const eng::Node* node) {
    if (!node) return false;
    const eng::Size& size = node->getContentSize();
    const eng::Vec2 centre = node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    eng::InputRouter* input = eng::InputRouter::getInstance();
    input->pointerDown(centre);
    input->pointerUp(centre);
    return true;
}

void Autoplayer::fail(const std::string& why) {
    failed_ = true;
    failure_ = why + " (on " + (lastScreen_.empty() ? "no screen" : lastScreen_) + ")";
}

std::string Autoplayer::summary() const {
    if (failed_) return "autoplay: failed: " + failure_;
    const char* state = finished_ ? "done" : "stopped";
    if (player_.empty() || player_.front().second.empty())
        return std::string("autoplay: ") + state + " without a signed-in player";
    std::string line = std::string("autoplay: ") + state + " score=" + score_;
    const char* const labels[] = {
        " best=", " level=", " coins=", " items=life:", ",eraser:", ",time:"};
    for (size_t i = 0; i < player_.size(); ++i) line += labels[i] + player_[i].second;
    return line + " answered=" + std::to_string(questionsAnswered_);
}

std::string Autoplayer::screensLine() const {
    std::string line = "autoplay: screens:";
    for (const std::string& screen : reached_) line += " " + screen;
    return line;
}

}  // namespace host
