#pragma once
// One finger on the screen. Locations are in world (design) space, origin lower left;
// getLocationInView is in window pixels, origin upper left. The dispatcher owns the touch for
// the length of the gesture; a handler may keep the pointer only until the touch ends.

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location, const Vec2& locationInView, double time)
        : id_(id),
          start_(location),
          previous_(location),
          location_(location),
          locationInView_(locationInView),
          time_(time) {}

    int getID() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    const Vec2& getLocationInView() const { return locationInView_; }
    // Game-clock time (seconds) of the latest event of this touch.
    double getTime() const { return time_; }

    // Moves the touch (the previous location becomes the current one first).
    void moveTo(const Vec2& location, const Vec2& locationInView, double time) {
        previous_ = location_;
        location_ = location;
        locationInView_ = locationInView;
        time_ = time;
    }

private:
    int id_;
    Vec2 start_, previous_, location_, locationInView_;
    double time_;
};

}  // namespace eng
