#pragma once
// How a book's texts sit in the quiz: the question line and the choice clouds, measured with
// the game's own font, labels and text-fit rules (ShrinkToFit, FitInLines) in the slots the
// quiz screen gives them, sized from the game's own pictures. No window is needed: the
// engine's labels lay text out on surfaces.
//
// A text "fits" when the quiz needs to shrink it no further than the least scale below
// (past that it is too small to read at a glance within the countdown).

#include <string>

class QuizTextFit {
public:
    // Least scale a question may be shrunk to (45 px type: 27 px at 0.6).
    static constexpr float kLeastQuestionScale = 0.6f;
    // Least scale a choice may be shrunk to, on one or two lines (26 px type: 20.8 px at 0.8).
    static constexpr float kLeastChoiceScale = 0.8f;

    // `resourceDirectory` holds the game's pictures ("Button_Shop.png", "Mark_Cloud.png").
    explicit QuizTextFit(const std::string& resourceDirectory);
    ~QuizTextFit();
    QuizTextFit(const QuizTextFit&) = delete;
    QuizTextFit& operator=(const QuizTextFit&) = delete;

    // False when the pictures or the font could not be loaded; the scales are then 0.
    bool IsReady() const { return ready_; }
    float QuestionRoom() const { return questionRoom_; }
    float CloudWidth() const { return cloudWidth_; }
    float CloudHeight() const { return cloudHeight_; }

    // The scale the quiz gives the question text, and a choice text on its cloud.
    float QuestionScale(const std::string& question) const;
    float ChoiceScale(const std::string& choice) const;

private:
    std::string previousResourceDirectory_;
    bool ready_ = false;
    float questionRoom_ = 0;
    float cloudWidth_ = 0;
    float cloudHeight_ = 0;
};
