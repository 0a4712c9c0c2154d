// Visible controls; see printable.h. The decoder accepts what UTF-8 allows
// (no overlong forms, no surrogates, nothing past U+10FFFF); a byte it
// cannot place is shown by its value.
#include "text/printable.h"

#include <cstdint>

namespace zem {

namespace {

// Length of the valid UTF-8 sequence at s[pos] and its code point, or 0.
std::size_t sequence(std::string_view s, std::size_t pos, char32_t& cp) {
  const auto b0 = static_cast<std::uint8_t>(s[pos]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t n = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void hex(std::string& out, unsigned value) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[(value >> 4) & 0xF];
  out += kDigits[value & 0xF];
}

}  // namespace

std::string printable(std::string_view text, std::size_t max_chars) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < text.size(); ++chars) {
    if (chars == max_chars) return out + "...";
    char32_t cp = 0;
    const std::size_t n = sequence(text, pos, cp);
    if (n == 0) {
      hex(out, static_cast<std::uint8_t>(text[pos]));
      ++pos;
      continue;
    }
    if (cp < 0x20 || cp == 0x7F) {
      out += '^';
      out += static_cast<char>(cp ^ 0x40);  // ESC is ^[, DEL ^?
    } else if (cp >= 0x80 && cp <= 0x9F) {
      hex(out, static_cast<unsigned>(cp));
    } else {
      out.append(text.substr(pos, n));
    }
    pos += n;
  }
  return out;
}

}  // namespace zem
