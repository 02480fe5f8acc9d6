#pragma once
// Steps the running actions of every node, once per frame, in the order they were run.
// Retains each action while it runs (and the node while it has actions). Stopping actions or
// removing nodes from inside an action's step (a call-back) is safe: a stopped action is not
// stepped again and is released after the walk.
//
// A target's pause outlives its actions: pausing a node that has none, or whose last action
// has ended, also holds the actions run on it later, until the node is resumed. Paused targets
// are not retained; a node resumes itself on destruction.

#include <map>
#include <set>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        Action* action;  // null once removed during a walk
        unsigned stamp;  // the walk it was added in (0: outside any walk)
    };
    struct Entry {
        std::vector<Slot> actions;
    };
    void compact(Node* target);

    std::map<Node*, Entry> targets_;
    std::set<const Node*> pausedTargets_;
    std::vector<Node*> order_;       // targets in order of their first action
    std::vector<Node*> spareOrder_;  // storage for update's copy of order_
    int walking_ = 0;
    unsigned walkStamp_ = 0;
};

}  // namespace eng
