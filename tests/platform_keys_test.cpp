// The key decoder: terminal byte sequences to DOS key texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/scan_codes.h"

namespace zem {
namespace {

using namespace scan;

std::string x(int code) { return ext_key(code); }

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
      {"\x1bOP", x(kF1)}, {"\x1bOQ", x(kF2)}, {"\x1bOR", x(kF3)}, {"\x1bOS", x(kF4)},
      {"\x1b[11~", x(kF1)}, {"\x1b[14~", x(kF4)}, {"\x1b[15~", x(kF5)}, {"\x1b[17~", x(kF6)},
      {"\x1b[21~", x(kF10)}, {"\x1b[23~", x(kF11)}, {"\x1b[24~", x(kF12)},
      {"\x1b[[A", x(kF1)}, {"\x1b[[E", x(kF5)},
      {"\x1b[1;2P", x(kShiftF1)}, {"\x1b[21;2~", x(kShiftF1 + 9)}, {"\x1b[1;5P", x(kCtrlF1)}, {"\x1b[17;5~", x(kCtrlF6)},
      {"\x1b[21;5~", x(kCtrlF1 + 9)}, {"\x1b[1;3P", x(kAltF1)}, {"\x1b[21;3~", x(kAltF1 + 9)},
      {"\x1b[23;2~", x(kShiftF11)}, {"\x1b[24;5~", x(kCtrlF12)}, {"\x1b[24;3~", x(kAltF12)},
      {"\x1bO5P", x(kCtrlF1)}, {"\x1b[11^", x(kCtrlF1)}, {"\x1b[11$", x(kShiftF1)},
      // Cursor keys in normal and application mode, with modifiers.
      {"\x1b[A", x(kUp)}, {"\x1bOA", x(kUp)}, {"\x1b[B", x(kDown)}, {"\x1b[C", x(kRight)}, {"\x1b[D", x(kLeft)},
      {"\x1b[1;5D", x(kCtrlLeft)}, {"\x1b[1;5C", x(kCtrlRight)}, {"\x1b[1;5A", x(kCtrlUp)}, {"\x1b[1;2A", x(kUp)},
      {"\x1bOd", x(kCtrlLeft)}, {"\x1b[a", x(kUp)},
      {"\x1b[H", x(kHome)}, {"\x1bOH", x(kHome)}, {"\x1b[1~", x(kHome)}, {"\x1b[7~", x(kHome)},
      {"\x1b[F", x(kEnd)}, {"\x1bOF", x(kEnd)}, {"\x1b[4~", x(kEnd)}, {"\x1b[8~", x(kEnd)},
      {"\x1b[5~", x(kPgUp)}, {"\x1b[6~", x(kPgDn)}, {"\x1b[2~", x(kIns)}, {"\x1b[3~", x(kDel)},
      {"\x1b[1;5H", x(kCtrlHome)}, {"\x1b[1;5F", x(kCtrlEnd)}, {"\x1b[5;5~", x(kCtrlPgUp)}, {"\x1b[6;5~", x(kCtrlPgDn)},
      {"\x1b[Z", x(kShiftTab)},
      // Alt+key: letters by the PC's keyboard rows, digits, and keys without an Alt code.
      {"\x1bq", x(kAltQ)}, {"\x1bp", x(kAltP)}, {"\x1b" "a", x(kAltA)}, {"\x1bh", x(kAltH)}, {"\x1bH", x(kAltH)},
      {"\x1bl", x(kAltL)}, {"\x1bz", x(kAltZ)}, {"\x1bm", x(kAltM)}, {"\x1b" "1", x(kAlt1)}, {"\x1b" "0", x(kAlt1 + 9)},
      {"\x1b\x7f", x(kAltBackspace)}, {"\x1b/", "/"}, {"\x1bO", x(kAltP - 1)}, {"\x1b[", "["},
      // Ordinary keys.
      {"\r", "\r"}, {"\t", "\t"}, {"\x7f", "\x08"}, {"\x08", "\x08"}, {"\x1b", "\x1b"}, {"A", "A"},
      // Keypad in application mode.
      {"\x1bOM", "\r"}, {"\x1bOp", "0"}, {"\x1bOy", "9"}, {"\x1bOk", "+"},
  };
  for (const auto& c : cases) {
    const auto keys = decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0], c.key) << testing::PrintToString(std::string(c.bytes)) << ": got "
                              << key_text_name(keys[0]) << ", want " << key_text_name(c.key);
  }
  EXPECT_EQ(decode(std::string(1, '\0')), std::vector<std::string>{x(kCtrlAt)});  // Ctrl+Space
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
            (std::vector<std::string>{"a", "b", x(kUp), "c", "\x1b", x(kDown), "\x1b"}));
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
  EXPECT_EQ(d.next(false), x(kF5));
  EXPECT_FALSE(d.partial());

  d.feed("\x1b");
  EXPECT_EQ(d.next(true), "\x1b");  // a lone Esc once the wait is over
  d.feed("\x1bO");
  EXPECT_EQ(d.next(true), x(kAltP - 1));   // Alt+O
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
  d.add_sequence("\x1b[G", x(kLeft + 1));
  d.add_sequence("\x1bXYZ", x(kF1));
  d.feed("\x1b[G\x1bXY");
  EXPECT_EQ(d.next(false), x(kLeft + 1));
  EXPECT_EQ(d.next(false), "");  // waits: "\x1bXY" begins a known sequence
  d.feed("Z");
  EXPECT_EQ(d.next(false), x(kF1));
}

// Mouse reports: the SGR form the program asks for, and the older one of
// terminals that do not know it.
TEST(KeyDecoder, MouseReports) {
  using K = MouseEvent::Kind;
  const auto m = [](K kind, int button, int row, int col) {
    return MouseEvent{.kind = kind, .button = button, .row = row, .col = col};
  };
  const struct {
    const char* bytes;
    std::optional<MouseEvent> want;
  } cases[] = {
      {"\x1b[<0;5;7M", m(K::kPress, 0, 7, 5)},
      {"\x1b[<0;5;7m", m(K::kRelease, 0, 7, 5)},
      {"\x1b[<1;1;1M", m(K::kPress, 1, 1, 1)},
      {"\x1b[<2;80;25M", m(K::kPress, 2, 25, 80)},
      {"\x1b[<64;10;3M", m(K::kWheelUp, 0, 3, 10)},
      {"\x1b[<65;10;3M", m(K::kWheelDown, 0, 3, 10)},
      {"\x1b[<0;300;200M", m(K::kPress, 0, 200, 300)},
      {"\x1b[M !!", m(K::kPress, 0, 1, 1)},   // the older form: each byte 32 more
      {"\x1b[M#(%", m(K::kRelease, 0, 5, 8)},  // button 3: released
      {"\x1b[Ma!!", m(K::kWheelDown, 0, 1, 1)},
      // Nothing the program uses: motion, the sideways wheel, the extra
      // buttons, a wheel "release", a report with too few numbers.
      {"\x1b[<32;5;5M", std::nullopt},
      {"\x1b[<35;5;5M", std::nullopt},
      {"\x1b[<66;5;5M", std::nullopt},
      {"\x1b[<128;5;5M", std::nullopt},
      {"\x1b[<64;5;5m", std::nullopt},
      {"\x1b[<0;5M", std::nullopt},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.feed(c.bytes);
    const Input in = d.next_input(true);
    const std::string what = testing::PrintToString(std::string(c.bytes));
    EXPECT_TRUE(in.key.empty()) << what;
    ASSERT_EQ(in.mouse.has_value(), c.want.has_value()) << what;
    EXPECT_TRUE(d.next_input(true).empty()) << what;
    if (!c.want) continue;
    EXPECT_EQ(static_cast<int>(in.mouse->kind), static_cast<int>(c.want->kind)) << what;
    EXPECT_EQ(in.mouse->button, c.want->button) << what;
    EXPECT_EQ(in.mouse->row, c.want->row) << what;
    EXPECT_EQ(in.mouse->col, c.want->col) << what;
  }
  KeyDecoder d;
  d.feed("\x1b[<20;1;1M");
  const Input mods = d.next_input(true);
  ASSERT_TRUE(mods.mouse);
  EXPECT_TRUE(mods.mouse->shift && mods.mouse->ctrl && !mods.mouse->alt);
}

TEST(KeyDecoder, MouseReportsKeepTheirPlaceAmongKeys) {
  KeyDecoder d;
  d.feed("a\x1b[<0;2;3Mb\x1b[<0;2");
  EXPECT_EQ(d.next_input(false).key, "a");
  EXPECT_TRUE(d.next_input(false).mouse);
  EXPECT_EQ(d.next_input(false).key, "b");
  EXPECT_TRUE(d.next_input(false).empty());  // half a report waits for the rest
  d.feed(";3m\x1b[M ");
  EXPECT_EQ(d.next_input(false).mouse->kind, MouseEvent::Kind::kRelease);
  EXPECT_TRUE(d.next_input(false).empty());
  d.feed("!");
  EXPECT_TRUE(d.next_input(true).empty());  // never completed: dropped
  EXPECT_FALSE(d.partial());
  // Reading keys only, the reports are passed over.
  EXPECT_EQ(decode("a\x1b[<0;2;3Mb\x1b[<0;2;3m"), (std::vector<std::string>{"a", "b"}));
}

TEST(KeyNames, ScanCodesAndKeyTextsBySpelling) {
  const struct {
    std::string key;
    const char* name;
  } cases[] = {
      {x(kF1), "F1"},           {x(kF12), "F12"},         {x(kShiftF1 + 9), "Shift+F10"},
      {x(kCtrlF6), "Ctrl+F6"},  {x(kAltF1), "Alt+F1"},    {x(kAltH), "Alt+H"},
      {x(kAltQ), "Alt+Q"},      {x(kAltM), "Alt+M"},      {x(kAlt1 + 9), "Alt+0"},
      {x(kPgDn), "PgDn"},       {x(kCtrlLeft), "Ctrl+Left"}, {x(kShiftTab), "Shift+Tab"},
      {x(200), "scan 200"},     {"\r", "Enter"},          {"\x1b", "Esc"},
      {"a", "a"},               {"\x01", "byte 1"},       {"", "no key"},
  };
  for (const auto& c : cases) EXPECT_EQ(key_text_name(c.key), c.name);
}

}  // namespace
}  // namespace zem
