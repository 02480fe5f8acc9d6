/*
 * Plays its parts in order by mapping the sequence's progress onto a table of running end times.
 * create() retains the parts and fills that table, startWithTarget() rewinds to the first part,
 * and update() starts a part only on reaching it, so startWithTarget() must come before update().
 */
#include "engine/Sequence.h"

namespace eng {

namespace {
constexpr double kTolerance = 1e-6;
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    Sequence* seq = new Sequence();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        seq->actions_.push_back(a);
        total += a->getDuration();
        seq->ends_.push_back(total);
    }
    if (seq->actions_.empty()) {
        delete seq;
        return nullptr;
    }
    seq->initWithDuration(float(total));
    seq->autorelease();
    return seq;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // At t = 1 the exact double total is used, because duration_ went through a float and could
    // fall short of the last end.
    double now = t >= 1 ? ends_.back() : double(t) * duration_;
    Node* target = target_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* part = actions_[current_];
        if (!currentStarted_) {
            part->startWithTarget(target);
            currentStarted_ = true;
        }
        double start = current_ == 0 ? 0 : ends_[current_ - 1];
        if (now + kTolerance >= ends_[current_]) {
            part->update(1);
            // A call-back may have stopped this sequence (its node's actions were stopped).
            if (!target_) return;
            part->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        double d = part->getDuration();
        // With parts of 1 s and 0.5 s, t = 0.8 gives now = 1.2: the first part is finished and the
        // second gets 0.2 / 0.5 = 0.4.
        part->update(d > 0 ? float((now - start) / d) : 1.0f);
        return;
    }
}

}  // namespace eng
