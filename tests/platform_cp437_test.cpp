// Code page 437 <-> Unicode and UTF-8.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace zem {
namespace {

// The glyph set catches two codes mapped to one character, which the way back could not tell
// apart.
TEST(Cp437, EveryCodeRoundTripsThroughUnicodeAndUtf8) {
  std::set<char32_t> glyphs;
  for (int code = 0; code < 256; ++code) {
    const auto b = static_cast<std::uint8_t>(code);
    const char32_t u = cp437_to_unicode(b);
    EXPECT_TRUE(glyphs.insert(u).second) << code;  // no two codes share a glyph
    EXPECT_EQ(unicode_to_cp437(u), b) << code;
    // Built with a length, so that code 0 is a string of one NUL byte and not an empty one.
    const std::string utf8 = cp437_to_utf8(std::string(1, static_cast<char>(b)));
    std::size_t pos = 0;
    EXPECT_EQ(decode_utf8(utf8, pos), u) << code;
    // The whole string must be used up: code 130 becomes the two bytes C3 A9, so pos ends at 2.
    EXPECT_EQ(pos, utf8.size());
  }
}

TEST(Cp437, KnownGlyphs) {
  const struct {
    std::uint8_t code;
    char32_t u;
  } cases[] = {{1, U'\u263A'}, {7, U'\u2022'}, {13, U'\u266A'}, {127, U'\u2302'}, {128, U'\u00C7'},
               {176, U'\u2591'}, {196, U'\u2500'}, {201, U'\u2554'}, {225, U'\u00DF'}, {255, U'\u00A0'}};
  // The cast makes a failure print the number; a uint8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(c.code), c.u) << int(c.code);
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'\u00E9'), 130);
}

TEST(Cp437, ControlsPassThroughForTextStreams) {
  EXPECT_EQ(cp437_to_utf8("a\r\n\x0c\x01", false), "a\r\n\x0c\x01");
  EXPECT_EQ(cp437_to_utf8("\x01", true), "\xe2\x98\xba");
  // Glyphs between runs of plain text, at either end and side by side.
  EXPECT_EQ(cp437_to_utf8("\x82t\x82 d\x01\x82\x01", true), "\xc3\xa9t\xc3\xa9 d\xe2\x98\xba\xc3\xa9\xe2\x98\xba");
  // With false only the control codes stay as they are: 0x82 still becomes C3 A9, while 0x01 and
  // the tab pass unchanged.
  EXPECT_EQ(cp437_to_utf8("caf\x82\x01\tx", false), "caf\xc3\xa9\x01\tx");
}

// One byte forward even on failure lets a decoding loop end and pick up again: after the C3 of
// "\xc3\x28", the "(" is still there to be read.
TEST(Cp437, InvalidUtf8AdvancesOneByte) {
  const std::string cases[] = {
      "\xff", "\xc3", "\xe2\x82", "\x80", "\xc3\x28",
      "\xc0\xaf", "\xe0\x80\xaf", "\xf0\x80\x80\xaf",  // overlong forms of "/"
      "\xed\xa0\x80", "\xed\xbf\xbf",                  // surrogates
      "\xf4\x90\x80\x80", "\xf7\xbf\xbf\xbf",          // past U+10FFFF
  };
  for (const auto& s : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(decode_utf8(s, pos), std::nullopt) << testing::PrintToString(s);
    EXPECT_EQ(pos, 1u);
  }
  // The edges that are characters.
  const std::pair<std::string, char32_t> valid[] = {
      {"\xc2\x80", 0x80}, {"\xe0\xa0\x80", 0x800}, {"\xed\x9f\xbf", 0xD7FF},
      {"\xee\x80\x80", 0xE000}, {"\xf0\x90\x80\x80", 0x10000}, {"\xf4\x8f\xbf\xbf", 0x10FFFF}};
  // 0x80, 0x800 and 0x10000 are the lowest values of two, three and four bytes; 0xD7FF and 0xE000
  // enclose the surrogates.
  for (const auto& [s, cp] : valid) {
    std::size_t pos = 0;
    EXPECT_EQ(decode_utf8(s, pos), cp) << testing::PrintToString(s);
    EXPECT_EQ(pos, s.size());
  }
}

}  // namespace
}  // namespace zem
