#pragma once
// Runs actions one after the other. When one part ends inside a frame, the next starts in
// that same frame, so a delay of 1 s followed by a call-back calls back in the frame in which
// the second elapses. The sequence retains its parts.

#include <cstddef>
#include <vector>

#include "engine/ActionInterval.h"

namespace eng {

class Sequence : public ActionInterval {
public:
    // Null parts are skipped; null when no part is left.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence() = default;
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> ends_;  // end time of each part, from the start
    size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace eng
