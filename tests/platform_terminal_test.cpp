// What the terminal backend computes without a terminal: colours of the DOS
// attributes, the colour depth, the glyphs of terminals without Unicode,
// the description read from terminfo and the notice of a small terminal.
#include <gtest/gtest.h>

#include "platform/real/colors.h"
#include "platform/real/glyphs.h"
#include "platform/real/terminal.h"
#include "platform/real/terminfo.h"

namespace zem {
namespace {

// Table-driven checks on conversions that take numbers, bytes or names and return plain values or
// strings, so no screen has to be opened. A colour count and a pair count give the depth, and the
// depth decides how an attribute byte splits into foreground, background, bold and blink. The
// terminfo cases read the machine's own terminal descriptions, so vt100 and xterm-256color must be
// installed there.
TEST(Colors, AttributesOnSixteenAndEightColourTerminals) {
  const struct {
    std::uint8_t attr;
    ColorDepth depth;
    TermColor want;
  } cases[] = {
      {0x07, ColorDepth::sixteen, {7, 0, false, false}},
      {0x1F, ColorDepth::sixteen, {15, 4, false, false}},  // white on blue
      {0x4E, ColorDepth::sixteen, {11, 1, false, false}},  // yellow on red
      {0x8C, ColorDepth::sixteen, {9, 0, false, true}},    // blinking light red
      {0x78, ColorDepth::sixteen, {8, 7, false, false}},
      {0x1F, ColorDepth::eight, {7, 4, true, false}},      // bright as bold
      {0x8C, ColorDepth::eight, {1, 0, true, true}},
      {0x63, ColorDepth::eight, {6, 3, false, false}},     // cyan on brown
  };
  // DOS keeps blue in bit 0 and red in bit 2, terminals the other way round, so the two swap. In
  // 0x4E the foreground is 14: its low bits 6 become 3, and 8 for bright makes 11; background 4
  // becomes 1. With eight colours the bright bit moves to bold, so 0x8C gives 1, not 9.
  for (const auto& c : cases) {
    const TermColor t = term_color(c.attr, c.depth);
    EXPECT_EQ(t.fg, c.want.fg) << int(c.attr);
    EXPECT_EQ(t.bg, c.want.bg) << int(c.attr);
    EXPECT_EQ(t.bold, c.want.bold) << int(c.attr);
    EXPECT_EQ(t.blink, c.want.blink) << int(c.attr);
  }
}

TEST(Colors, DepthFromTheTerminalsFigures) {
  EXPECT_EQ(color_depth(256, 65536), ColorDepth::sixteen);
  EXPECT_EQ(color_depth(16, 256), ColorDepth::sixteen);
  EXPECT_EQ(color_depth(8, 64), ColorDepth::eight);
  EXPECT_EQ(color_depth(16, 64), ColorDepth::eight);  // too few pairs for 16 x 8
  // terminfo gives -1 for a number the entry lacks, which counts as no colour.
  EXPECT_EQ(color_depth(-1, -1), ColorDepth::none);
}

TEST(Glyphs, BoxDrawingToLineDrawingAndTheRestToAscii) {
  const struct {
    std::uint8_t code;
    char acs;
    char ascii;
  } cases[] = {
      {196, 'q', '-'}, {205, 'q', '-'}, {179, 'x', '|'}, {186, 'x', '|'}, {218, 'l', '+'},
      {201, 'l', '+'}, {213, 'l', '+'}, {191, 'k', '+'}, {192, 'm', '+'}, {217, 'j', '+'},
      {195, 't', '+'}, {181, 'u', '+'}, {193, 'v', '+'}, {194, 'w', '+'}, {197, 'n', '+'},
      {206, 'n', '+'}, {219, 'a', '#'}, {176, 'a', '#'}, {223, 'a', '#'}, {248, 'f', 'o'},
      {'A', 0, 'A'},   {130, 0, 'e'},   {142, 0, 'A'},   {225, 0, 'B'},   {0, 0, ' '},
      {1, 0, 'o'},     {24, 0, '^'},    {127, 0, '^'},   {255, 0, ' '},   {156, '}', 'L'},
  };
  for (const auto& c : cases) {
    const AsciiGlyph g = ascii_glyph(c.code);
    EXPECT_EQ(g.acs, c.acs) << int(c.code);
    EXPECT_EQ(g.ascii, c.ascii) << int(c.code);
  }
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const char a = ascii_glyph(static_cast<std::uint8_t>(code)).ascii;
    EXPECT_TRUE(a >= 32 && a < 127) << code;
  }
  // The carriage return is dropped and the line feed kept, so line ends bypass ascii_glyph, which
  // has a printable character even for codes 13 and 10.
  EXPECT_EQ(cp437_to_ascii("Caf\x82\r\n\xc9\xcd\xbb"), "Cafe\r\n+-+");
}

TEST(TermCaps, UsableTypesAndWhyTheOthersAreNot) {
  const struct {
    const char* term;
    const char* why;  // "" when usable
  } cases[] = {
      {"xterm-256color", ""},
      {"vt100", ""},
      {"dumb", "terminal type 'dumb' cannot position the cursor"},
      {"no-such-terminal", "terminal type 'no-such-terminal' is not known to terminfo"},
  };
  for (const auto& c : cases) {
    std::string why;
    const std::optional<TermCaps> caps = TermCaps::load(c.term, -1, why);
    EXPECT_EQ(why, c.why) << c.term;
    EXPECT_EQ(caps.has_value(), *c.why == 0) << c.term;
  }
}

TEST(TermCaps, StringsWithoutPaddingAndFilledIn) {
  std::string why;
  const std::optional<TermCaps> vt100 = TermCaps::load("vt100", -1, why);
  ASSERT_TRUE(vt100) << why;
  EXPECT_EQ((*vt100)[Cap::el], "\x1b[K");  // "\E[K$<3>" in the entry
  // Row and column are passed from 0, while the terminal counts from 1: 4, 9 becomes 5;10.
  EXPECT_EQ(vt100->with(Cap::cup, 4, 9), "\x1b[5;10H");
  EXPECT_EQ((*vt100)[Cap::ech], "");  // one it lacks
  EXPECT_EQ(vt100->with(Cap::ech, 3), "");
}

TEST(SizeNotice, AsMuchAsFitsAndAlwaysTheSizeNeeded) {
  const struct {
    int cols, lines;
    const char* want;
  } cases[] = {
      {79, 25, "zem needs a terminal of at least 80x25 (this one is 79x25)"},
      {58, 20, "zem needs a terminal of at least 80x25 (this one is 58x20)"},
      {57, 20, "zem needs a terminal of at least 80x25"},
      {30, 10, "zem needs at least 80x25"},
      {20, 5, "zem needs 80x25"},
      {10, 3, "80x25"},
      {3, 1, "80x25"},
  };
  // The longest wording that fits wins: the full one for 58x20 is exactly 58 characters, so at 57
  // columns the parenthesis goes. At 3 columns even "80x25" is too wide, yet it is still returned.
  for (const auto& c : cases) EXPECT_EQ(size_notice(c.cols, c.lines), c.want) << c.cols << "x" << c.lines;
}

}  // namespace
}  // namespace zem
