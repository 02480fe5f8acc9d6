#pragma once
// The autorelease pool: objects handed to it by Ref::autorelease() are released once when it
// is drained. The director drains it after every frame; tests may drain it directly.

#include <cstddef>
#include <vector>

namespace eng {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every object added so far (each once per autorelease call). Objects
    // autoreleased while draining are kept for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

}  // namespace eng
