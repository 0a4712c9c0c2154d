// Nearest ASCII and line-drawing glyphs of code page 437; see glyphs.h.
#include "platform/real/glyphs.h"

namespace zem {

namespace {

// The line-drawing letter of each box character 179..218; double and mixed
// lines become single ones, which every line-drawing set has.
constexpr std::string_view kBoxAcs = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";

constexpr std::string_view kAsciiLow = " oo****oooomfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiLatin = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>";
constexpr std::string_view kAsciiGreek = "aBGpSsutFOOd8fen=+><()/~o..vn2# ";

char acs_to_ascii(char acs) { return acs == 'q' ? '-' : acs == 'x' ? '|' : '+'; }

}  // namespace

AsciiGlyph ascii_glyph(std::uint8_t code) {
  if (code < 32) return {0, kAsciiLow[code]};
  if (code < 127) return {0, static_cast<char>(code)};
  if (code == 127) return {0, '^'};
  if (code < 176) return {code == 156 ? '}' : '\0', kAsciiLatin[code - 128u]};
  if (code >= 179 && code <= 218) {
    const char acs = kBoxAcs[code - 179u];
    return {acs, acs_to_ascii(acs)};
  }
  if (code < 224) return {'a', '#'};  // shades and blocks
  switch (code) {
    case 227: return {'{', 'p'};
    case 241: return {'g', '+'};
    case 242: return {'z', '>'};
    case 243: return {'y', '<'};
    case 248: return {'f', 'o'};
    case 249:
    case 250: return {'~', '.'};
    default: return {0, kAsciiGreek[code - 224u]};
  }
}

std::string cp437_to_ascii(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    out += (b < 32 || b == 127) ? c : ascii_glyph(b).ascii;
  }
  return out;
}

}  // namespace zem
