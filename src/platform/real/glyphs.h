// Code page 437 glyphs for terminals that cannot show Unicode (a locale that
// is not UTF-8): box drawing and blocks go to the terminal's line-drawing set,
// everything else to its nearest ASCII character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zem {

struct AsciiGlyph {
  char acs = 0;    // letter of the VT100 line-drawing set, or 0 for none
  char ascii = ' ';  // what to show without the line-drawing set
};

AsciiGlyph ascii_glyph(std::uint8_t code);
// CP437 text as ASCII; bytes 0-31 and 127 pass through (CR, LF, bell).
std::string cp437_to_ascii(std::string_view bytes);

}  // namespace zem
