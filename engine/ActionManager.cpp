/*
 * Steps the running actions of unpaused nodes on each update(), and holds one reference on every
 * action in a slot and on every node that has an entry. targets_ and order_ list the same nodes:
 * the map finds an entry, the vector gives the walk its order. While walking_ is above zero a
 * removal only empties its slot, so the indexes and references the walk holds stay good, and
 * compact() clears the empty slots and idle nodes once the outermost walk ends.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace eng {

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Only ever sets the pause: passing false leaves an earlier pause of this node in force.
    if (paused) pauseTarget(target);
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        target->retain();
        it = targets_.emplace(target, Entry()).first;
        order_.push_back(target);
    }
    action->retain();
    // Added during walk 7, an action is stamped 7, passed over by that walk and first stepped in
    // walk 8; stamp 0 marks one added between walks.
    it->second.actions.push_back({action, walking_ > 0 ? walkStamp_ : 0});
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    // A copy, since compact() erases from order_ as targets empty.
    std::vector<Node*> targets = order_;
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Slot& slot : it->second.actions) {
        if (!slot.action) continue;
        Action* a = slot.action;
        // Emptied before stop(), so a removal made from inside stop() can't find the action and
        // release it a second time.
        slot.action = nullptr;
        a->stop();
        a->release();
    }
    compact(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& [target, entry] : targets_) {
        for (Slot& slot : entry.actions) {
            if (slot.action != action) continue;
            slot.action = nullptr;
            action->stop();
            action->release();
            compact(target);
            // compact() may have erased the entry both loops stand on, so neither may go on.
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Slot& slot : it->second.actions) {
        if (slot.action && slot.action->getTag() == tag) {
            removeAction(slot.action);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(const_cast<Node*>(target));
    if (it == targets_.end()) return nullptr;
    for (const Slot& slot : it->second.actions)
        if (slot.action && slot.action->getTag() == tag) return slot.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(const_cast<Node*>(target));
    if (it == targets_.end()) return 0;
    unsigned n = 0;
    for (const Slot& slot : it->second.actions)
        if (slot.action) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) pausedTargets_.insert(target);
}

void ActionManager::resumeTarget(Node* target) {
    pausedTargets_.erase(target);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return pausedTargets_.count(target) != 0;
}

void ActionManager::compact(Node* target) {
    if (walking_ > 0) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    std::vector<Slot>& actions = it->second.actions;
    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [](const Slot& s) { return s.action == nullptr; }),
                  actions.end());
    if (!actions.empty()) return;
    // The entry goes before the node is released, so a destructor that calls back in here finds
    // nothing left of it.
    targets_.erase(it);
    order_.erase(std::find(order_.begin(), order_.end(), target));
    target->release();  // may free the node; nothing of it is used after this
}

void ActionManager::update(float dt) {
    ++walking_;
    ++walkStamp_;
    // The walk's own copy of the order (targets come and go during it), in storage kept from
    // frame to frame.
    std::vector<Node*> targets;
    targets.swap(spareOrder_);
    targets.assign(order_.begin(), order_.end());
    for (Node* target : targets) {
        auto it = targets_.find(target);
        if (it == targets_.end()) continue;
        // std::map keeps references valid while other targets come and go.
        Entry& entry = it->second;
        // By index: a step may run new actions on the target, which grows the vector. A step
        // may also pause the target, which holds the rest of its actions at once.
        for (size_t i = 0; i < entry.actions.size(); ++i) {  // NOLINT(modernize-loop-convert)
            if (isTargetPaused(target)) break;
            Action* action = entry.actions[i].action;
            // Actions run during this walk start with the next frame.
            if (!action || entry.actions[i].stamp == walkStamp_) continue;
            // Keeps the action alive through its own step, which may remove it and drop the
            // manager's reference.
            action->retain();
            action->step(dt);
            // A step that removed its own action has emptied the slot, with stop() and release()
            // already done; doing them again would drop a reference too many.
            if (entry.actions[i].action == action && action->isDone()) {
                entry.actions[i].action = nullptr;
                action->stop();
                action->release();
            }
            action->release();
        }
    }
    --walking_;
    if (walking_ == 0) {
        targets.assign(order_.begin(), order_.end());
        for (Node* t : targets) compact(t);
    }
    targets.clear();
    spareOrder_.swap(targets);
}

}  // namespace eng
