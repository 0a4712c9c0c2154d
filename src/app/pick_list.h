// The pick list: when the ranked search finds no clear answer, the best
// topics are offered by their phrases in a framed window above the input
// line. Up and Down move the choice, Home and End go to the first and the
// last, Enter takes it, Esc gives up; other keys are ignored. With the
// mouse on, a click takes the line clicked and the wheel moves the choice.
// The screen underneath comes back exactly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/platform.h"
#include "screen/screen_kit.h"

namespace zem {

// At most this many topics are offered.
inline constexpr std::size_t kPickMax = 8;

// Where the window stands for `items` lines on a screen of `rows` rows: its
// bottom border on the row above the input window, centred across the screen.
struct PickGeometry {
  int top, left, bottom, right;
};
PickGeometry pick_geometry(const Config& config, const std::vector<std::string>& items, int rows);

// The number (from 0) of the item chosen, or nothing after Esc or a resize. Items
// beyond kPickMax are not shown; with no items nothing is drawn.
std::optional<std::size_t> pick_list(Platform& platform, ScreenKit& kit, const Config& config,
                                     const std::vector<std::string>& items);

}  // namespace zem
