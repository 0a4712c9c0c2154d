// Code page 437 <-> Unicode, for output to the terminal and the printer and
// for typed or authored UTF-8 text. Texts inside the program are CP437 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace zem {

// The glyph of a code (0 is U+0000, which the display shows as a blank).
char32_t cp437_to_unicode(std::uint8_t code);
// The code of a character, if code page 437 has one.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp);

// CP437 bytes as UTF-8. With controls_as_glyphs false, bytes 0-31 and 127
// pass through unchanged (for text streams with CR, LF and FF).
std::string cp437_to_utf8(std::string_view bytes, bool controls_as_glyphs = true);

}  // namespace zem
