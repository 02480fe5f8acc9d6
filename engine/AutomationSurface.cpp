/*
 * Supplies the default reading and finds a control by role.
 */
#include "engine/AutomationSurface.h"

namespace eng {

std::string AutomationSurface::reading(const std::string& name) const {
    (void)name;
    return {};
}

const Node* AutomationSurface::control(const std::string& role) const {
    // Asks for a new list each call; the first matching role wins.
    for (const AutomationControl& control : controls())
        if (control.role == role) return control.node;
    return nullptr;
}

}  // namespace eng
