// DOS attributes as terminal colours; see colors.h.
#include "platform/real/colors.h"

namespace zem {

ColorDepth color_depth(int colors, int pairs) {
  if (colors >= 16 && pairs > 128) return ColorDepth::sixteen;
  if (colors >= 8 && pairs >= 64) return ColorDepth::eight;
  return ColorDepth::none;
}

TermColor term_color(std::uint8_t attr, ColorDepth depth) {
  TermColor c;
  c.fg = kDosToAnsi[attr & 0x0F];
  c.bg = kDosToAnsi[(attr >> 4) & 0x07];
  c.blink = (attr & 0x80) != 0;
  if (depth != ColorDepth::sixteen && c.fg >= 8) {
    c.fg -= 8;
    c.bold = true;
  }
  return c;
}

}  // namespace zem
