// Visible controls; see printable.h. A byte that is no part of a UTF-8
// character is shown by its value.
#include "text/printable.h"

#include <cstdint>

#include "text/utf8.h"

namespace zem {

namespace {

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
    const std::size_t start = pos;
    const std::optional<char32_t> decoded = decode_utf8(text, pos);
    if (!decoded) {
      hex(out, static_cast<std::uint8_t>(text[start]));
      continue;
    }
    const char32_t cp = *decoded;
    if (cp < 0x20 || cp == 0x7F) {
      out += '^';
      out += static_cast<char>(cp ^ 0x40);  // ESC is ^[, DEL ^?
    } else if (cp >= 0x80 && cp <= 0x9F) {
      hex(out, static_cast<unsigned>(cp));
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace zem
