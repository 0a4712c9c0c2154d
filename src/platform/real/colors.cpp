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

std::string sgr_for(std::uint8_t attr, ColorDepth depth) {
  std::string s = "\x1b[0";
  if (depth == ColorDepth::none) {
    // No colours: bright text as bold, a coloured background as reverse.
    if (attr & 0x08) s += ";1";
    if (attr & 0x70) s += ";7";
    if (attr & 0x80) s += ";5";
    return s + "m";
  }
  const TermColor c = term_color(attr, depth);
  if (c.bold) s += ";1";
  if (c.blink) s += ";5";
  s += c.fg >= 8 ? ";9" + std::to_string(c.fg - 8) : ";3" + std::to_string(c.fg);
  s += ";4" + std::to_string(c.bg);
  return s + "m";
}

}  // namespace zem
