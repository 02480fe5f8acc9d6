#pragma once
// A count of the changes that can alter what a frame draws: a setter of a node's drawn state
// (Node, and the nodes that draw or clip: Sprite, Scale9Sprite, ScrollView), a node added,
// removed or reordered, a texture's picture changed. The director lists a frame's draw calls
// (a walk of the whole scene) only when the count moved since the last walk, so a frame in
// which nothing was touched costs no walk. Main thread only, like the nodes it counts for.

#include <cstdint>

namespace eng {

class SceneRevision {
public:
    static uint64_t current() { return count_; }
    static void bump() { ++count_; }

private:
    static inline uint64_t count_ = 0;
};

}  // namespace eng
