// The look shared by every kind of dialog: the game's font, caption colour and dimming
// (ui/Look.h), and the dialogs' text size and button spacing.
#pragma once

#include <cstdint>

#include "engine/Types.h"
#include "ui/Look.h"

namespace alert {

using look::kFont;
inline const eng::Color3B& kTextColor = look::kBlue;
inline constexpr float kTextSize = 20;
inline constexpr float kButtonGap = 60;

}  // namespace alert
