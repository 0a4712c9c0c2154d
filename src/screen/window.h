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

// Rows top..bottom and columns left..right of the 80x25 screen, from 1.
struct Rect {
  int top = 1, left = 1, bottom = 25, right = 80;
};

// What one window looks like: its place, frame style (1..7; 0 or below: no
// frame, only the fill; a style keeps the frame set of the previous call),
// the fill character and attribute, the title in the top border and the
// footer in the bottom one, and a shadow (non-zero: two columns left, one row
// down) in its own attribute.
struct WindowSpec {
  Rect rect;
  int style = 1;
  int fill = 0;
  int attr = 0;
  std::string title;
  std::string footer;
  int title_attr = 0;
  int shadow = 0;
  int shadow_attr = 0;
};

// Whether the title and the footer fitted inside their borders; one that
// does not is left out.
struct WindowFit {
  bool title = true;
  bool footer = true;
};

// Draws a window. `work` is the shared cell array; elements 1..N are
// overwritten.
WindowFit mywindow(TextScreen& screen, FrameSet& frames, const WindowSpec& w, std::span<Cell> work);

}  // namespace zem
