// DOS text attributes as terminal colours. The PC numbers its colours
// blue-first, ANSI red-first; bit 7 of an attribute is blink. Terminals with
// only 8 colours show bright foregrounds as bold and cannot show bright
// backgrounds (the PC could not either while blink was on).
#pragma once

#include <array>
#include <cstdint>

namespace zem {

// DOS colour n is ANSI colour kDosToAnsi[n].
inline constexpr std::array<std::uint8_t, 16> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7,
                                                            8, 12, 10, 14, 9, 13, 11, 15};

struct TermColor {
  int fg = 7;  // ANSI 0..15 (0..7 on an 8-colour terminal)
  int bg = 0;  // ANSI 0..7
  bool bold = false;
  bool blink = false;
};

// How a terminal can show colours: 16 foregrounds, 8 with bold for the
// bright ones, or none at all.
enum class ColorDepth { none, eight, sixteen };

ColorDepth color_depth(int colors, int pairs);
TermColor term_color(std::uint8_t attr, ColorDepth depth);

// An attribute without colours: shown in reverse where its background is
// lighter than its text (a bar, a selection), bold where its text is bright
// on the darker background, blinking as it blinks.
struct MonoLook {
  bool bold = false;
  bool reverse = false;
  bool blink = false;
};
MonoLook mono_look(std::uint8_t attr);

}  // namespace zem
