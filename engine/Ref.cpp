#include "engine/Ref.h"

#include "engine/AutoreleasePool.h"

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    if (referenceCount_ == 0) return;  // a double release would free twice; ignore it
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

}  // namespace eng
