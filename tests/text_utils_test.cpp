// The word and text routines: padding, untouched tails and empty fields
// are what the question normalisation relies on.
#include <gtest/gtest.h>

#include <string_view>

#include "text/printable.h"
#include "text/text_lines.h"
#include "text/text_utils.h"

namespace zem {
namespace {

using namespace std::string_literals;

TEST(Stripchr, RemovesEverySetCharacterAndPadsWithSpaces) {
  const struct {
    std::string t, set, want;
    int m;
  } cases[] = {
      {"Hi! Where, then?", "?!,.;:", "Hi Where then   ", 13},
      {"Hello,world", ",", "Helloworld ", 10},
      {",,,,", ",", "    ", 0},
      {"abc", "", "abc", 3},
      {"", "abc", "", 0},
      {"a b c", " ", "abc  ", 3},       // the space in the set still pads
      {"cabbage", "ba", "cge    ", 3},    // order of the set does not matter
      {"x\xE9y", "\xE9", "xy ", 2},       // bytes above 127
  };
  for (const auto& c : cases) {
    std::string t = c.t;
    EXPECT_EQ(stripchr(t, c.set), c.m) << c.t;
    EXPECT_EQ(t, c.want) << c.t;
  }
}

TEST(Squeeze, CollapsesRunsAndLeavesTheTailAsItWas) {
  const struct {
    std::string t, c, want;  // want: the whole text after the call
    int m;
  } cases[] = {
      {"a   b ", " ", "a b b ", 4},
      {"xxa", "x", "xaa", 2},
      {"x", "x", "x", 1},
      {"", " ", "", 0},
      {"a  b", "", "a  b", 4},         // empty c: unchanged
      {"  a", " z", " aa", 2},          // only the first character of c counts
      {"aabb", " ", "aabb", 4},         // runs of other characters stay
      {"a----", "-", "a----", 2},
  };
  for (const auto& c : cases) {
    std::string t = c.t;
    EXPECT_EQ(squeeze(t, c.c), c.m) << c.t;
    EXPECT_EQ(t, c.want) << c.t;
  }
}

TEST(Trimall, RemovesSpacesAndNulsAtBothEnds) {
  const struct {
    std::string t, want;
  } cases[] = {
      {"  \0ab "s, "ab"},
      {"   ", ""},
      {"", ""},
      {"\0a \0b\0"s, "a \0b"s},  // inside stays
      {"\tx\t", "\tx\t"},       // a tab is no blank
  };
  for (const auto& c : cases) EXPECT_EQ(trimall(c.t), c.want);
}

TEST(Wordat, FieldsPositionsAndEmptyPieces) {
  const struct {
    std::string t, d;
    int n, p, k;
  } cases[] = {
      {"AB CD", " ", 1, 1, 2},
      {"AB CD", " ", 2, 4, 2},
      {"AB CD", " ", 3, 6, 0},
      {"A  B", " ", 2, 3, 0},    // an empty field between two delimiters
      {"A  B", " ", 3, 4, 1},
      {" AB", " ", 1, 1, 0},
      {"AB ", " ", 1, 1, 2},
      {"AB ", " ", 2, 4, 0},
      {"", " ", 1, 1, 0},
      {"A,B", ",x", 2, 3, 1},    // only the first delimiter character counts
      {"AB CD", " ", 258, 4, 2}, // 256 + 2 behaves as 2
      {"AB CD", " ", 256, 6, 0}, // low byte 0: no such field
  };
  for (const auto& c : cases) {
    const WordAt w = wordat(c.t, c.d, c.n);
    EXPECT_EQ(w.p, c.p) << c.t << " n=" << c.n;
    EXPECT_EQ(w.k, c.k) << c.t << " n=" << c.n;
  }
  EXPECT_EQ(wordat("AB", "", 1).k, -1);
}

TEST(Upcase, OnlyLettersAToZ) {
  EXPECT_EQ(upcase("help me, z{}\x82\xE9"), "HELP ME, Z{}\x82\xE9");
}

// Only the letters a to z match across case: bytes 32 apart that are no
// letters ([ and {, @ and `) and the code page's accented letters do not.
TEST(EqualNocase, OnlyLettersAToZMatchEitherCase) {
  const struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"Space", "sPACE", true}, {"", "", true},      {"coreutils", "coreutil", false}, {"[", "{", false},
      {"@", "`", false},        {"\x82", "\x90", false}, {"gZip", "GzIp", true},
  };
  for (const auto& c : cases) EXPECT_EQ(equal_nocase(c.a, c.b), c.equal) << c.a << " " << c.b;
}

// What a message may show of an input: no byte that a terminal would take
// as a command, every ordinary character as it is.
TEST(Printable, ControlsBecomeVisibleAndLongInputsAreCut) {
  const struct {
    std::string text;
    std::size_t max;
    std::string want;
  } cases[] = {
      {"\x1b]0;owned\x07\x1b[2J", std::string::npos, "^[]0;owned^G^[[2J"},
      {"a\tb\r\n\x7f", std::string::npos, "a^Ib^M^J^?"},
      {"\xc2\x9b" "2J and \xc2\x85", std::string::npos, "\\x9b2J and \\x85"},  // C1 as UTF-8
      {"raw \x9b\xff\xc3", std::string::npos, "raw \\x9b\\xff\\xc3"},         // not UTF-8
      {"\xed\xa0\x80 \xc0\xaf", std::string::npos, "\\xed\\xa0\\x80 \\xc0\\xaf"},  // surrogate, overlong
      {"caf\xc3\xa9 \xe2\x94\x82 \xf0\x9f\x98\x80", std::string::npos, "caf\xc3\xa9 \xe2\x94\x82 \xf0\x9f\x98\x80"},
      {std::string(100, 'x'), kShownInput, std::string(80, 'x') + "..."},
      {std::string(80, 'x'), kShownInput, std::string(80, 'x')},
      {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9..."},  // characters, not bytes
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text, c.max), c.want) << c.text;
}

TEST(TextLines, LineEndsAndTheEndOfTheFile) {
  const struct {
    std::string bytes;
    std::vector<std::string> want;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},              // LF only, no final line end
      {"a\rb\r\n\r\n", {"a", "b", ""}},  // a lone CR; an empty last line
      {"", {}},
      {"\r\n", {""}},
      {"a\r\nb\x1A" "c\r\n", {"a", "b"}},  // Ctrl+Z ends the file
      {"a\0b\n"s, {"a\0b"s}},              // NUL bytes stay
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(text_lines(bytes), c.want) << c.bytes;
  }
  std::string huge(100000, 'x');
  huge += "\nnext";
  const auto lines = text_lines(std::vector<std::uint8_t>(huge.begin(), huge.end()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), kMaxText);
  EXPECT_EQ(lines[1], "next");
}

}  // namespace
}  // namespace zem
