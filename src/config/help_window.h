// The help window: the ten help lines of the configuration in a framed,
// shadowed window centred on the screen, until a key is pressed; the
// screen underneath comes back exactly.
#pragma once

#include "config/config.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"

namespace zem {

inline constexpr const char* kHelpTitle = "Orvane 1.4";
inline constexpr const char* kHelpCredit = "zem - answers in plain language";

// Where the window stands: its interior is helpw columns by helpn rows.
struct HelpGeometry {
  int top, left, bottom, right;
};
HelpGeometry help_geometry(int helpw, int helpn);

void helpwin(Platform& platform, ScreenKit& kit, const Config& config);

}  // namespace zem
