// The look shared by every kind of dialog: font, caption colour, dimming and button spacing.
#pragma once

#include <cstdint>

#include "engine/Types.h"

namespace alert {

inline constexpr const char* kFont = "GillSans-Bold";
inline const eng::Color3B kTextColor{48, 181, 238};
inline constexpr uint8_t kDimAlpha = 150;
inline constexpr float kTextSize = 20;
inline constexpr float kButtonGap = 60;

}  // namespace alert
