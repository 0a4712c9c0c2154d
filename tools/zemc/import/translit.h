// Formatted UTF-8 text to code page 437 for topic lines. Characters with a
// printable code page 437 form keep it; the others are written as the
// transliteration table says (typographic quotes and dashes, bullets,
// ellipsis, arrows, letters with accents the code page lacks, ...), so
// nothing is dropped and no control code reaches a topic line.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zemc {

struct Transliteration {
  char32_t from;
  std::string_view to;  // code page 437 bytes, each printable (32-126 or 128-255)
};

// The table, sorted by code point.
std::span<const Transliteration> transliterations();

// What a character that neither the code page nor the table knows becomes.
inline constexpr char kUnknownCharacter = '?';

struct Cp437Text {
  std::string text;
  std::size_t unknown = 0;  // characters written as kUnknownCharacter (invalid UTF-8 counts too)
};

// UTF-8 to code page 437 by the rules above. Tabs and line ends pass
// through; other control characters are dropped.
Cp437Text utf8_to_cp437(std::string_view utf8);

}  // namespace zemc
