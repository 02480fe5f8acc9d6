/*
 * Computes a card's memory state and next due time from a rating with the FSRS-6 formulas. The
 * constructor clips the weights and derives the curve constants from them; later calls only read
 * these. Review counts the elapsed days, gets the chance of recall from ForgettingCurve and lets
 * NextState choose the stability formula. The due time then comes from the minute steps, through
 * ApplySteps and PlanStep, or from whole-day intervals through NextInterval. Stability must be
 * known before any interval is computed.
 */
#include "learning/Fsrs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace learning {

namespace {

constexpr double kMinStability = 1e-3;
constexpr double kMaxStability = 36500;
constexpr double kMaxInitialStability = 100;
constexpr double kShortTermCeiling = 2;  // the highest w17 and w18 may be
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kMinutesPerDay = 1440;

// Rounds halves up, as the reference's number rounding does (not away from zero).
double RoundHalfUp(double value) {
    const double floor = std::floor(value);
    // For -2.5 the floor is -3 and the remainder 0.5, giving -2, where std::round would give -3.
    return value - floor >= 0.5 ? floor + 1 : floor;
}

// Every formula's result is kept to 8 decimals, so that tiny floating differences between
// platforms do not grow over a card's history.
double RoundTo8(double value) {
    return RoundHalfUp(value * 1e8) / 1e8;
}

double Clamp(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}

// Integer division truncates towards zero, which would put -1 and 1 in the same day. Here -1 /
// 86400 gives -1, so times before 1970 fall on the right day.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    if (value % divisor != 0 && value < 0) --quotient;
    return quotient;
}

// Midnights (UTC) between two times.
int64_t CalendarDaysBetween(int64_t earlier, int64_t later) {
    // Times 86399 and 86400 are one second apart but count as one day, while 0 and 86399 count as
    // none.
    return FloorDiv(later, kSecondsPerDay) - FloorDiv(earlier, kSecondsPerDay);
}

std::array<double, 21> ClipWeights(const std::array<double, 21>& w, size_t relearningSteps) {
    static constexpr std::array<std::pair<double, double>, 21> kRanges = {{
        {kMinStability, kMaxInitialStability},
        {kMinStability, kMaxInitialStability},
        {kMinStability, kMaxInitialStability},
        {kMinStability, kMaxInitialStability},
        {1, 10},
        {1e-3, 4},
        {1e-3, 4},
        {1e-3, 0.75},
        {0, 4.5},
        {0, 0.8},
        {1e-3, 3.5},
        {1e-3, 5},
        {1e-3, 0.25},
        {1e-3, 0.9},
        {0, 4},
        {0, 1},
        {1, 6},
        {0, kShortTermCeiling},
        {0, kShortTermCeiling},
        {0.01, 0.8},
        {0.1, 0.8},
    }};
    std::array<std::pair<double, double>, 21> ranges = kRanges;
    // With several relearning steps the short-term weights are capped so that a lapse cannot
    // end with a higher stability than it started from.
    if (relearningSteps > 1) {
        // The clamped values keep both logarithms below finite: w11 is at least 0.001, and so is
        // w13, which makes 2^w13 - 1 positive.
        const double w11 = Clamp(w[11], ranges[11].first, ranges[11].second);
        const double w13 = Clamp(w[13], ranges[13].first, ranges[13].second);
        const double w14 = Clamp(w[14], ranges[14].first, ranges[14].second);
        // The default weights with two relearning steps give about 0.72 / 2 = 0.36, whose root
        // sets the ceiling near 0.60; the default w17 of 0.5425 stays below it. A negative value
        // becomes 0 before the root, and the ceiling is then raised to 0.01.
        const double value = -(std::log(w11) + std::log(std::pow(2, w13) - 1) + w14 * 0.3) /
                             static_cast<double>(relearningSteps);
        const double ceiling =
            Clamp(RoundTo8(std::sqrt(std::max(value, 0.0))), 0.01, kShortTermCeiling);
        ranges[17].second = ceiling;
        ranges[18].second = ceiling;
    }
    std::array<double, 21> clipped{};
    for (size_t i = 0; i < clipped.size(); ++i) {
        // Comparisons with NaN are false, so Clamp would let it through. As 0 it lands at the low
        // end of its range, such as 1 for w[4].
        const double weight = std::isnan(w[i]) ? 0 : w[i];
        clipped[i] = Clamp(weight, ranges[i].first, ranges[i].second);
    }
    return clipped;
}

}  // namespace

Fsrs::Fsrs() : Fsrs(Parameters{}) {}

Fsrs::Fsrs(Parameters parameters) : parameters_(std::move(parameters)) {
    // Must come before everything derived below. The clip keeps w[20] at 0.1 or more, so decay_ is
    // never 0 when its inverse is taken.
    parameters_.weights = ClipWeights(parameters_.weights, parameters_.relearningSteps.size());
    // Written as a negated test so that NaN also falls back.
    if (!(parameters_.requestRetention > 0 && parameters_.requestRetention <= 1))
        parameters_.requestRetention = 0.9;
    if (parameters_.maximumInterval < 1) parameters_.maximumInterval = 36500;
    const auto& w = parameters_.weights;
    decay_ = -w[20];
    // Chosen so that recall is 0.9 when the elapsed days equal the stability: (1 + factor_)^decay_
    // = 0.9. The default w[20] of 0.1542 gives a factor of about 0.98.
    factor_ = RoundTo8(std::exp(std::pow(decay_, -1) * std::log(0.9)) - 1);
    // Days of interval per day of stability. A retention of 0.9 gives about 1, while 0.8 stretches
    // intervals to about 3.3 times the stability.
    intervalModifier_ =
        RoundTo8((std::pow(parameters_.requestRetention, 1 / decay_) - 1) / factor_);
    initEasyDifficulty_ = InitDifficulty(static_cast<int>(Rating::Easy));
}

double Fsrs::ForgettingCurve(double elapsedDays, double stability) const {
    return RoundTo8(std::pow(1 + factor_ * elapsedDays / stability, decay_));
}

// Grades 1 to 4 pick weights 0 to 3. Review clamps the grade, which keeps the index in range.
double Fsrs::InitStability(int grade) const {
    return std::max(parameters_.weights[grade - 1], 0.1);
}

// The result is not clamped: the default weights give about 6.4133 - 12.185 + 1 = -4.77 for Easy.
// NextState clamps it for a first review, but NextDifficulty reverts towards the raw value.
double Fsrs::InitDifficulty(int grade) const {
    const auto& w = parameters_.weights;
    return RoundTo8(w[4] - std::exp((grade - 1) * w[5]) + 1);
}

double Fsrs::NextDifficulty(double difficulty, int grade) const {
    const auto& w = parameters_.weights;
    // Good makes this 0, Again and Hard positive, Easy negative. By default an Again adds 6.0388 *
    // 5 / 9, about 3.35, at difficulty 5, but only about 0.67 at difficulty 9.
    const double delta = -w[6] * (grade - 3);
    // Linear damping: the closer to 10, the smaller the step up.
    const double next = difficulty + RoundTo8(delta * (10 - difficulty) / 9);
    // Mean reversion towards the difficulty of a first Easy.
    return Clamp(RoundTo8(w[7] * initEasyDifficulty_ + (1 - w[7]) * next), 1, 10);
}

// Growth shrinks as difficulty or stability rises, and vanishes when recall is 1, since exp(0) - 1
// is 0. The clipped ranges keep w[15] at most 1 and w[16] at least 1, so Hard never grows more
// than Good, nor Easy less.
double Fsrs::NextRecallStability(double difficulty, double stability, double recall,
                                 int grade) const {
    const auto& w = parameters_.weights;
    const double hardPenalty = grade == static_cast<int>(Rating::Hard) ? w[15] : 1;
    const double easyBonus = grade == static_cast<int>(Rating::Easy) ? w[16] : 1;
    return RoundTo8(
        Clamp(stability * (1 + std::exp(w[8]) * (11 - difficulty) * std::pow(stability, -w[9]) *
                                   (std::exp((1 - recall) * w[10]) - 1) * hardPenalty * easyBonus),
              kMinStability, kMaxStability));
}

double Fsrs::NextForgetStability(double difficulty, double stability, double recall) const {
    const auto& w = parameters_.weights;
    return RoundTo8(Clamp(w[11] * std::pow(difficulty, -w[12]) *
                              (std::pow(stability + 1, w[13]) - 1) * std::exp((1 - recall) * w[14]),
                          kMinStability, kMaxStability));
}

// With default weights, a Good at stability 2.3065 gives an increase of about 0.9465 * 1.0507 =
// 0.994, which the mask raises to 1. Only Again can lower stability here.
double Fsrs::NextShortTermStability(double stability, int grade) const {
    const auto& w = parameters_.weights;
    const double increase = std::pow(stability, -w[19]) * std::exp(w[17] * (grade - 3 + w[18]));
    // A recalled word never loses stability on the same day.
    const double masked =
        grade >= static_cast<int>(Rating::Hard) ? std::max(increase, 1.0) : increase;
    return RoundTo8(Clamp(stability * masked, kMinStability, kMaxStability));
}

Fsrs::MemoryState Fsrs::NextState(const Card& card, double elapsedDays, int grade,
                                  double recall) const {
    const double d = card.difficulty;
    const double s = card.stability;
    // Zero in both fields marks a card without a memory state. It must be caught before the
    // formulas, which divide by stability or raise it to a negative power.
    if (d == 0 && s == 0) return {Clamp(InitDifficulty(grade), 1, 10), InitStability(grade)};
    const auto& w = parameters_.weights;
    double nextStability;
    // Tested before the grade, so an Again on the same day uses the short-term formula, not the
    // forgetting one.
    if (elapsedDays == 0) {
        nextStability = NextShortTermStability(s, grade);
    } else if (grade == static_cast<int>(Rating::Again)) {
        const double afterFail = NextForgetStability(d, s, recall);
        const double floor = s / std::exp(w[17] * w[18]);
        // The upper bound is afterFail, so the smaller of the two values wins, though never less
        // than kMinStability. The default weights make floor about 95 % of the old stability,
        // which caps the result even when the forgetting formula gives more.
        nextStability = Clamp(RoundTo8(floor), kMinStability, afterFail);
    } else {
        nextStability = NextRecallStability(d, s, recall, grade);
    }
    return {NextDifficulty(d, grade), nextStability};
}

int64_t Fsrs::NextInterval(double stability) const {
    const double days = std::max(1.0, RoundHalfUp(stability * intervalModifier_));
    // The limit is applied while the value is still a double, so the cast never sees a number too
    // large for int64_t.
    return static_cast<int64_t>(std::min(days, static_cast<double>(parameters_.maximumInterval)));
}

Fsrs::StepPlan Fsrs::PlanStep(CardState state, int32_t step, int grade) const {
    const bool relearning = state == CardState::Relearning || state == CardState::Review;
    const std::vector<int32_t>& steps =
        relearning ? parameters_.relearningSteps : parameters_.learningSteps;
    const size_t count = steps.size();
    // Zero minutes tells ApplySteps to use a whole-day interval. An empty list or a step beyond
    // its end does this for every grade, Again included.
    if (count == 0 || step < 0 || static_cast<size_t>(step) >= count) return {0, 0};
    if (state == CardState::Review) {
        if (grade == static_cast<int>(Rating::Again)) return {steps[static_cast<size_t>(step)], 0};
        return {0, 0};
    }
    switch (static_cast<Rating>(grade)) {
        case Rating::Again:
            return {steps[0], 0};
        case Rating::Hard: {
            // The default learning steps give (1 + 10) / 2.0 = 5.5, rounded up to 6 minutes; the
            // single relearning step gives 10 * 1.5 = 15.
            const double minutes = count == 1 ? steps[0] * 1.5 : (steps[0] + steps[1]) / 2.0;
            return {static_cast<int64_t>(RoundHalfUp(minutes)), step};
        }
        case Rating::Good: {
            const size_t next = static_cast<size_t>(step) + 1;
            // With steps 1 and 10, a Good at step 0 gives 10 minutes and step 1. At step 1 there
            // is no next step, so the card leaves the steps.
            if (next < count && steps[next] != 0) return {steps[next], static_cast<int32_t>(next)};
            return {0, 0};
        }
        case Rating::Easy:
            break;
    }
    return {0, 0};
}

void Fsrs::ApplySteps(const Card& before, int grade, CardState stepState, int64_t now,
                      Card& after) const {
    StepPlan plan = PlanStep(before.state, before.step, grade);
    plan.minutes = std::max<int64_t>(plan.minutes, 0);
    plan.nextStep = std::max(plan.nextStep, 0);
    if (plan.minutes > 0 && plan.minutes < kMinutesPerDay) {
        after.step = plan.nextStep;
        after.state = stepState;
        after.due = now + plan.minutes * kSecondsPerMinute;
        return;
    }
    after.state = CardState::Review;
    // A step of a day or more keeps its exact minutes and step index, but the card already counts
    // as Review.
    if (plan.minutes >= kMinutesPerDay) {
        after.step = plan.nextStep;
        after.due = now + plan.minutes * kSecondsPerMinute;
    } else {
        after.step = 0;
        // Reads the new stability, so the caller must store it in after before calling.
        after.due = now + NextInterval(after.stability) * kSecondsPerDay;
    }
}

Card Fsrs::Review(const Card& card, Rating rating, int64_t now) const {
    const int grade = std::clamp(static_cast<int>(rating), 1, 4);
    int64_t elapsed = 0;
    if (card.state != CardState::New)
        elapsed = std::max<int64_t>(CalendarDaysBetween(card.lastReview, now), 0);
    const auto elapsedDays = static_cast<double>(elapsed);

    Card next = card;
    next.reps = card.reps + 1;
    next.lastReview = now;

    if (card.state != CardState::Review) {
        // A card without stability skips the curve, which would divide by zero; NextState does not
        // use recall for it.
        const bool fresh = card.difficulty == 0 && card.stability == 0;
        const double recall = fresh ? 0 : ForgettingCurve(elapsedDays, card.stability);
        const MemoryState memory = NextState(card, elapsedDays, grade, recall);
        next.difficulty = memory.difficulty;
        next.stability = memory.stability;
        const CardState stepState = card.state == CardState::New ? CardState::Learning : card.state;
        ApplySteps(card, grade, stepState, now, next);
        return next;
    }

    const double recall = ForgettingCurve(elapsedDays, card.stability);
    if (grade == static_cast<int>(Rating::Again)) {
        const MemoryState memory = NextState(card, elapsedDays, grade, recall);
        next.difficulty = memory.difficulty;
        next.stability = memory.stability;
        // The old card is passed on because its Review state makes PlanStep pick a relearning
        // step. Without relearning steps the card stays in Review with a whole-day interval.
        ApplySteps(card, grade, CardState::Relearning, now, next);
        next.lapses = card.lapses + 1;
        return next;
    }

    // Hard, Good and Easy are spaced against each other: Hard ≤ Good < Easy.
    const MemoryState mine = NextState(card, elapsedDays, grade, recall);
    const auto intervalOf = [&](int g) {
        return NextInterval(g == grade ? mine.stability
                                       : NextState(card, elapsedDays, g, recall).stability);
    };
    const int hardGrade = static_cast<int>(Rating::Hard);
    const int goodGrade = static_cast<int>(Rating::Good);
    int64_t hard = intervalOf(hardGrade);
    int64_t good = intervalOf(goodGrade);
    // These lines force a gap of at least a day between the answers. If all three intervals come
    // to 1 day, Hard keeps 1, Good becomes 2 and Easy 3. Hard and Good are therefore computed
    // whatever the rating.
    hard = std::min(hard, good);
    good = std::max(good, hard + 1);
    int64_t days = grade == hardGrade ? hard : good;
    if (grade == static_cast<int>(Rating::Easy))
        days = std::max(intervalOf(static_cast<int>(Rating::Easy)), good + 1);

    next.difficulty = mine.difficulty;
    next.stability = mine.stability;
    next.state = CardState::Review;
    next.step = 0;
    next.due = now + days * kSecondsPerDay;
    return next;
}

double Fsrs::Retrievability(const Card& card, int64_t now) const {
    if (card.state == CardState::New || !(card.stability > 0)) return 0;
    // Counts full 24-hour periods, unlike Review, which counts midnights: from 23:00 to 01:00 is 0
    // days here and 1 there.
    const int64_t days = std::max<int64_t>(FloorDiv(now - card.lastReview, kSecondsPerDay), 0);
    return ForgettingCurve(static_cast<double>(days), card.stability);
}

}  // namespace learning
