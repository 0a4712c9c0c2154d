// The key decoder: terminal byte sequences to DOS key texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace zem {
namespace {

std::string x(int scan) { return ext_key(scan); }

// Every key the bytes make, deciding a trailing partial sequence at the end.
std::vector<std::string> decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder d(utf8);
  d.feed(bytes);
  std::vector<std::string> keys;
  for (std::string k; !(k = d.next(true)).empty();) keys.push_back(k);
  return keys;
}

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  const struct {
    const char* bytes;
    std::string key;
  } cases[] = {
      // Function keys: SS3 and CSI forms, the Linux console's, modified ones.
      {"\x1bOP", x(59)}, {"\x1bOQ", x(60)}, {"\x1bOR", x(61)}, {"\x1bOS", x(62)},
      {"\x1b[11~", x(59)}, {"\x1b[14~", x(62)}, {"\x1b[15~", x(63)}, {"\x1b[17~", x(64)},
      {"\x1b[21~", x(68)}, {"\x1b[23~", x(133)}, {"\x1b[24~", x(134)},
      {"\x1b[[A", x(59)}, {"\x1b[[E", x(63)},
      {"\x1b[1;2P", x(84)}, {"\x1b[21;2~", x(93)}, {"\x1b[1;5P", x(94)}, {"\x1b[17;5~", x(99)},
      {"\x1b[21;5~", x(103)}, {"\x1b[1;3P", x(104)}, {"\x1b[21;3~", x(113)},
      {"\x1b[23;2~", x(135)}, {"\x1b[24;5~", x(138)}, {"\x1b[24;3~", x(140)},
      {"\x1bO5P", x(94)}, {"\x1b[11^", x(94)}, {"\x1b[11$", x(84)},
      // Cursor keys in normal and application mode, with modifiers.
      {"\x1b[A", x(72)}, {"\x1bOA", x(72)}, {"\x1b[B", x(80)}, {"\x1b[C", x(77)}, {"\x1b[D", x(75)},
      {"\x1b[1;5D", x(115)}, {"\x1b[1;5C", x(116)}, {"\x1b[1;5A", x(141)}, {"\x1b[1;2A", x(72)},
      {"\x1bOd", x(115)}, {"\x1b[a", x(72)},
      {"\x1b[H", x(71)}, {"\x1bOH", x(71)}, {"\x1b[1~", x(71)}, {"\x1b[7~", x(71)},
      {"\x1b[F", x(79)}, {"\x1bOF", x(79)}, {"\x1b[4~", x(79)}, {"\x1b[8~", x(79)},
      {"\x1b[5~", x(73)}, {"\x1b[6~", x(81)}, {"\x1b[2~", x(82)}, {"\x1b[3~", x(83)},
      {"\x1b[1;5H", x(119)}, {"\x1b[1;5F", x(117)}, {"\x1b[5;5~", x(132)}, {"\x1b[6;5~", x(118)},
      {"\x1b[Z", x(15)},
      // Alt+key: letters by the PC's keyboard rows, digits, and keys without an Alt code.
      {"\x1bq", x(16)}, {"\x1bp", x(25)}, {"\x1b" "a", x(30)}, {"\x1bh", x(35)}, {"\x1bH", x(35)},
      {"\x1bl", x(38)}, {"\x1bz", x(44)}, {"\x1bm", x(50)}, {"\x1b" "1", x(120)}, {"\x1b" "0", x(129)},
      {"\x1b\x7f", x(14)}, {"\x1b/", "/"}, {"\x1bO", x(24)}, {"\x1b[", "["},
      // Ordinary keys.
      {"\r", "\r"}, {"\t", "\t"}, {"\x7f", "\x08"}, {"\x08", "\x08"}, {"\x1b", "\x1b"}, {"A", "A"},
      // Keypad in application mode.
      {"\x1bOM", "\r"}, {"\x1bOp", "0"}, {"\x1bOy", "9"}, {"\x1bOk", "+"},
  };
  for (const auto& c : cases) {
    const auto keys = decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0], c.key) << testing::PrintToString(std::string(c.bytes));
  }
  EXPECT_EQ(decode(std::string(1, '\0')), std::vector<std::string>{x(3)});  // Ctrl+Space
}

TEST(KeyDecoder, WhatIsNoKeyIsDropped) {
  const char* cases[] = {
      "\x1b[?1;2c",   // a reply to a device query
      "\x1b[<0;5;7M",  // a mouse report
      "\x1b[I",       // focus in
      "\x1b[99~",     // an unknown function key
      "\x1b[[Z",
      "\xe2\x82\xac",  // the euro sign has no CP437 form
      "\xff",          // not UTF-8
  };
  for (const char* c : cases) EXPECT_TRUE(decode(c).empty()) << testing::PrintToString(std::string(c));
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(decode("ab\x1b[Ac\x1b\x1b[B\x1b"),
            (std::vector<std::string>{"a", "b", x(72), "c", "\x1b", x(80), "\x1b"}));
  // Esc Esc is two Esc keys, not Alt+Esc.
  EXPECT_EQ(decode("\x1b\x1b"), (std::vector<std::string>{"\x1b", "\x1b"}));
}

TEST(KeyDecoder, PartialSequenceWaitsUntilSettled) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_EQ(d.next(false), "");
  EXPECT_TRUE(d.partial());
  d.feed("[1");
  EXPECT_EQ(d.next(false), "");
  d.feed("5~");
  EXPECT_EQ(d.next(false), x(63));
  EXPECT_FALSE(d.partial());

  d.feed("\x1b");
  EXPECT_EQ(d.next(true), "\x1b");  // a lone Esc once the wait is over
  d.feed("\x1bO");
  EXPECT_EQ(d.next(true), x(24));   // Alt+O
  d.feed("\xc3");
  EXPECT_EQ(d.next(false), "");     // half a UTF-8 character
  d.feed("\xa9");
  EXPECT_EQ(d.next(false), "\x82");
  d.feed("\xc3");
  EXPECT_EQ(d.next(true), "");      // never completed: dropped
  EXPECT_FALSE(d.partial());
  d.feed("\x1b[2");
  d.clear();
  d.feed("z");
  EXPECT_EQ(d.next(false), "z");
}

TEST(KeyDecoder, TypedTextToCodePage437) {
  EXPECT_EQ(decode("\xc3\xa9\xc3\x9f\xce\xa3\xc2\xbd"), (std::vector<std::string>{"\x82", "\xe1", "\xe4", "\xab"}));
  // In a Latin-1 locale the bytes are the characters.
  EXPECT_EQ(decode("\xe9\xfc", false), (std::vector<std::string>{"\x82", "\x81"}));
  EXPECT_TRUE(decode("\xa4", false).empty());  // the currency sign has no CP437 form
}

TEST(KeyDecoder, TerminfoSequencesComeFirst) {
  KeyDecoder d;
  d.add_sequence("\x1b[G", x(76));
  d.add_sequence("\x1bXYZ", x(59));
  d.feed("\x1b[G\x1bXY");
  EXPECT_EQ(d.next(false), x(76));
  EXPECT_EQ(d.next(false), "");  // waits: "\x1bXY" begins a known sequence
  d.feed("Z");
  EXPECT_EQ(d.next(false), x(59));
}

}  // namespace
}  // namespace zem
