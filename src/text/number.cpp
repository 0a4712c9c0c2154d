// Setting values as numbers; see number.h. The digits are followed exactly
// (integer part modulo 2^16, the fraction only as far as rounding needs it),
// so a value of any length neither overflows nor loses its rounding.
#include "text/number.h"

namespace zem {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int digit_in(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  return d < base ? d : -1;
}

std::int16_t low16(std::uint32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// &H hexadecimal, &O or & and a digit octal; no blanks after the ampersand.
std::int16_t based(std::string_view t) {
  int base = 8;
  std::size_t i = 1;
  if (i < t.size() && (t[i] == 'H' || t[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < t.size() && (t[i] == 'O' || t[i] == 'o')) {
    ++i;
  } else if (i >= t.size() || digit_in(t[i], 10) < 0) {
    return 0;
  }
  std::uint32_t v = 0;
  for (; i < t.size(); ++i) {
    const int d = digit_in(t[i], base);
    if (d < 0) break;
    v = (v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d)) & 0xFFFF;
  }
  return low16(v);
}

}  // namespace

std::int16_t number_value(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && blank(t[i])) ++i;
  if (i < t.size() && t[i] == '&') return based(t.substr(i));

  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::uint32_t whole = 0;   // integer part modulo 2^16 (keeps its parity)
  int first_fraction = -1;   // first digit after the point
  bool more_fraction = false;  // a non-zero digit after that one
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (blank(c)) continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    const int d = digit_in(c, 10);
    if (d < 0) break;
    if (!point) {
      whole = (whole * 10 + static_cast<std::uint32_t>(d)) & 0xFFFF;
    } else if (first_fraction < 0) {
      first_fraction = d;
    } else if (d != 0) {
      more_fraction = true;
    }
  }
  // Nearest integer, a half going to the even neighbour (the same on both sides of 0).
  const bool up = first_fraction > 5 || (first_fraction == 5 && (more_fraction || (whole & 1) != 0));
  if (up) whole = (whole + 1) & 0xFFFF;
  return low16(negative ? (0x10000 - whole) & 0xFFFF : whole);
}

}  // namespace zem
