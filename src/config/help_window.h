// The help window: the ten help lines of the configuration in a framed,
// shadowed window centred on the screen, until a key is pressed.
#pragma once

#include "config/config.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"

namespace zem {

inline constexpr const char* kHelpTitle = "Orvane 1.4";

void helpwin(Platform& platform, ScreenKit& kit, const Config& config);

}  // namespace zem
