// UTF-8 to CP437 with the column of the first failure; see utf8_line.h.
#include "utf8_line.h"

#include <cstdio>

#include "platform/cp437.h"

namespace zemc {

namespace {

// Converts UTF-8 text to code page 437 and, where a character has no such form, gives its column
// and a reason. The loop in to_cp437 appends one byte for each character, which keeps columns and
// output bytes in step, and describe words the reason. On failure, what was converted before the
// bad character stays in the output.
std::string describe(char32_t cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  if (cp == U'\t') return "a tab character has no code page 437 form (use spaces)";
  if (cp < 0x20 || cp == 0x7F) return std::string("the control character ") + code + " has no code page 437 form";
  std::string glyph;
  zem::append_utf8(glyph, cp);
  return "'" + glyph + "' (" + code + ") has no code page 437 form";
}

}  // namespace

std::optional<ConvertError> to_cp437(std::string_view text, std::uint32_t first_column, std::string& out) {
  std::uint32_t column = first_column;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {  // the common case: printable ASCII is itself
      out += static_cast<char>(byte);
      ++pos;
      ++column;
      continue;
    }
    // decode_utf8 moves pos, so the start is kept to show the byte at which a bad sequence began.
    const std::size_t start = pos;
    const auto cp = zem::decode_utf8(text, pos);
    if (!cp) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[start])));
      return ConvertError{column, std::string("invalid UTF-8 (byte ") + hex + ")"};
    }
    const auto code = zem::unicode_to_cp437(*cp);
    if (!code) return ConvertError{column, describe(*cp)};
    out += static_cast<char>(*code);
    // A character of several bytes is still one column: with first_column 1, the = of "é=" is
    // column 2, though it is the third byte.
    ++column;
  }
  return std::nullopt;
}

}  // namespace zemc
