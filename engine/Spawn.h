#pragma once
// Runs actions at the same time; lasts as long as the longest. Retains its parts.

#include <vector>

#include "engine/ActionInterval.h"

namespace eng {

class Spawn : public ActionInterval {
public:
    // Null parts are skipped; null when no part is left.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn() = default;
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

}  // namespace eng
