// Framed windows and colour attributes: one routine draws every window of
// the program (shadow, fill, one of seven frame styles, a centred title in
// the top border and a centred footer in the bottom border).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/text_screen.h"

namespace zem {

// Attribute byte of a colour pair: fg 0..15 (16..31 blinking), bg 0..7.
std::int16_t myattr(int fg, int bg);

// The frame characters; kept from one call of mywindow to the next.
struct FrameSet {
  std::uint8_t top_left = 0, top_right = 0, bottom_left = 0, bottom_right = 0;
  std::uint8_t top = 0, bottom = 0, side = 0, cap_left = 0, cap_right = 0;
};

// Draws a window over rows top..bottom and columns left..right. A title or
// footer that cannot be placed inside its border is left out and its text
// emptied. `work` is the shared cell array; elements 1..N are overwritten.
void mywindow(TextScreen& screen, FrameSet& frames, int top, int left, int bottom, int right,
              int style, int fill, int attr, std::string& title, std::string& footer,
              int title_attr, int shadow, int shadow_attr, std::span<Cell> work);

}  // namespace zem
