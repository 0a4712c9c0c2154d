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

MonoLook mono_look(std::uint8_t attr) {
  // How light each PC colour looks: its luminance in tenths of a percent.
  static constexpr std::array<int, 16> kLight = {0, 30, 290, 320, 85, 115, 150, 400,
                                                 90, 155, 740, 810, 280, 350, 930, 1000};
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  MonoLook m;
  m.reverse = kLight[static_cast<std::size_t>(bg)] > kLight[static_cast<std::size_t>(fg)];
  m.bold = !m.reverse && (fg & 0x08) != 0;
  m.blink = (attr & 0x80) != 0;
  return m;
}

}  // namespace zem
