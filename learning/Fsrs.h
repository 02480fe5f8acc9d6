#pragma once
// Fsrs: the review schedule (FSRS-6). Given a card, a rating and the time of the review it
// computes the card after the review: its new stability and difficulty, its state in the
// short learning steps or on long intervals, and when it is due again. Stateless after
// construction, so one instance can serve every player and thread.
//
// Behaviour, as the reference scheduler computes it with its default options:
// - 21 weights (kDefaultWeights), retention 90 %, intervals of at most 36500 days, no fuzz;
// - learning steps 1 and 10 minutes, one relearning step of 10 minutes; a new or learning
//   card on Again goes back to the first step, on Hard repeats its step (halfway between the
//   first two steps, or 1.5 × the only one), on Good moves to the next step, and leaves the
//   steps for long intervals on Easy or on Good at the last step;
// - a review card on Again lapses into the relearning steps; Hard, Good and Easy give
//   whole-day intervals with Hard ≤ Good < Easy;
// - the days elapsed between reviews count calendar days in UTC (midnights passed), and a
//   review on the same day uses the short-term stability formula;
// - stability and difficulty are rounded to 8 decimals after each formula.
// A review dated before the card's last review counts as the same day.

#include <array>
#include <cstdint>
#include <vector>

#include "learning/Card.h"

namespace learning {

class Fsrs {
public:
    static constexpr std::array<double, 21> kDefaultWeights = {
        0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
        1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

    struct Parameters {
        std::array<double, 21> weights = kDefaultWeights;
        double requestRetention = 0.9;                 // in (0, 1]; anything else falls back to 0.9
        int32_t maximumInterval = 36500;               // days
        std::vector<int32_t> learningSteps = {1, 10};  // minutes
        std::vector<int32_t> relearningSteps = {10};   // minutes
    };

    Fsrs();
    // Weights outside their ranges are clamped into them, as the reference does.
    explicit Fsrs(Parameters parameters);

    // The card after a review with `rating` at `now`.
    Card Review(const Card& card, Rating rating, int64_t now) const;
    // The chance that the player still recalls the card at `now`, in whole days since its
    // last review; 0 for a card never reviewed.
    double Retrievability(const Card& card, int64_t now) const;

    const Parameters& parameters() const { return parameters_; }

private:
    struct MemoryState {
        double difficulty;
        double stability;
    };
    struct StepPlan {
        int64_t minutes;
        int32_t nextStep;
    };

    double ForgettingCurve(double elapsedDays, double stability) const;
    double InitStability(int grade) const;
    double InitDifficulty(int grade) const;
    double NextDifficulty(double difficulty, int grade) const;
    double NextRecallStability(double difficulty, double stability, double recall, int grade) const;
    double NextForgetStability(double difficulty, double stability, double recall) const;
    double NextShortTermStability(double stability, int grade) const;
    MemoryState NextState(const Card& card, double elapsedDays, int grade, double recall) const;
    int64_t NextInterval(double stability) const;
    StepPlan PlanStep(CardState state, int32_t step, int grade) const;
    void ApplySteps(const Card& before, int grade, CardState stepState, int64_t now,
                    Card& after) const;

    Parameters parameters_;
    double decay_;
    double factor_;
    double intervalModifier_;
    double initEasyDifficulty_;
};

}  // namespace learning
