// The key decoder: terminal byte sequences to keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "key_script.h"
#include "platform/key_decoder.h"

namespace zem {
namespace {

// Every key the bytes make, deciding a trailing partial sequence at the end,
// by spelling.
std::vector<std::string> decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder d(utf8);
  d.feed(bytes);
  std::vector<std::string> keys;
  for (Key k; !(k = d.next(true)).empty();) keys.push_back(print_key(k));
  return keys;
}

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  const struct {
    const char* bytes;
    const char* key;
  } cases[] = {
      // Function keys: SS3 and CSI forms, the Linux console's, modified ones.
      {"\x1bOP", "F1"}, {"\x1bOQ", "F2"}, {"\x1bOR", "F3"}, {"\x1bOS", "F4"},
      {"\x1b[11~", "F1"}, {"\x1b[14~", "F4"}, {"\x1b[15~", "F5"}, {"\x1b[17~", "F6"},
      {"\x1b[21~", "F10"}, {"\x1b[23~", "F11"}, {"\x1b[24~", "F12"},
      {"\x1b[[A", "F1"}, {"\x1b[[E", "F5"},
      {"\x1b[1;2P", "S-F1"}, {"\x1b[21;2~", "S-F10"}, {"\x1b[1;5P", "C-F1"}, {"\x1b[17;5~", "C-F6"},
      {"\x1b[21;5~", "C-F10"}, {"\x1b[1;3P", "M-F1"}, {"\x1b[21;3~", "M-F10"},
      {"\x1b[23;2~", "S-F11"}, {"\x1b[24;5~", "C-F12"}, {"\x1b[24;3~", "M-F12"},
      {"\x1bO5P", "C-F1"}, {"\x1b[11^", "C-F1"}, {"\x1b[11$", "S-F1"},
      // Cursor keys in normal and application mode, with modifiers.
      {"\x1b[A", "Up"}, {"\x1bOA", "Up"}, {"\x1b[B", "Down"}, {"\x1b[C", "Right"}, {"\x1b[D", "Left"},
      {"\x1b[1;5D", "C-Left"}, {"\x1b[1;5C", "C-Right"}, {"\x1b[1;5A", "C-Up"}, {"\x1b[1;2A", "Up"},
      {"\x1bOd", "C-Left"}, {"\x1b[a", "Up"},
      {"\x1b[H", "Home"}, {"\x1bOH", "Home"}, {"\x1b[1~", "Home"}, {"\x1b[7~", "Home"},
      {"\x1b[F", "End"}, {"\x1bOF", "End"}, {"\x1b[4~", "End"}, {"\x1b[8~", "End"},
      {"\x1b[5~", "PgUp"}, {"\x1b[6~", "PgDn"}, {"\x1b[2~", "Ins"}, {"\x1b[3~", "Del"},
      {"\x1b[1;5H", "C-Home"}, {"\x1b[1;5F", "C-End"}, {"\x1b[5;5~", "C-PgUp"}, {"\x1b[6;5~", "C-PgDn"},
      {"\x1b[Z", "S-Tab"},
      // Alt+key: letters by the PC's keyboard rows, digits, and keys without an Alt code.
      {"\x1bq", "M-q"}, {"\x1bp", "M-p"}, {"\x1b" "a", "M-a"}, {"\x1bh", "M-h"}, {"\x1bH", "M-h"},
      {"\x1bl", "M-l"}, {"\x1bz", "M-z"}, {"\x1bm", "M-m"}, {"\x1b" "1", "M-1"}, {"\x1b" "0", "M-0"},
      {"\x1b\x7f", "M-Backspace"}, {"\x1b\r", "M-Enter"}, {"\x1b/", "/"}, {"\x1bO", "M-o"},
      {"\x1b[", "["}, {"\x1b\x01", "C-a"}, {"\x1b\t", "Tab"},
      // Ordinary keys.
      {"\r", "Enter"}, {"\t", "Tab"}, {"\x7f", "Backspace"}, {"\x08", "Backspace"}, {"\x1b", "Esc"}, {"A", "A"},
      {"\x01", "C-a"}, {"\x1a", "C-z"}, {"\n", "C-j"}, {"\x1c", "C-\\"}, {"\x1f", "C-_"}, {" ", "Space"},
      // Keypad in application mode.
      {"\x1bOM", "Enter"}, {"\x1bOp", "0"}, {"\x1bOy", "9"}, {"\x1bOk", "+"},
  };
  for (const auto& c : cases) {
    const auto keys = decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0], c.key) << ::testing::PrintToString(std::string(c.bytes));
  }
  EXPECT_EQ(decode(std::string(1, '\0')), std::vector<std::string>{"C-Space"});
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
  for (const char* c : cases) EXPECT_TRUE(decode(c).empty()) << ::testing::PrintToString(std::string(c));
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(decode("ab\x1b[Ac\x1b\x1b[B\x1b"),
            (std::vector<std::string>{"a", "b", "Up", "c", "Esc", "Down", "Esc"}));
  // Esc Esc is two Esc keys, not Alt+Esc.
  EXPECT_EQ(decode("\x1b\x1b"), (std::vector<std::string>{"Esc", "Esc"}));
}

TEST(KeyDecoder, PartialSequenceWaitsUntilSettled) {
  KeyDecoder d;
  const auto next = [&d](bool settle) { return print_key(d.next(settle)); };
  d.feed("\x1b");
  EXPECT_EQ(next(false), "none");
  EXPECT_TRUE(d.partial());
  d.feed("[1");
  EXPECT_EQ(next(false), "none");
  d.feed("5~");
  EXPECT_EQ(next(false), "F5");
  EXPECT_FALSE(d.partial());

  d.feed("\x1b");
  EXPECT_EQ(next(true), "Esc");  // a lone Esc once the wait is over
  d.feed("\x1bO");
  EXPECT_EQ(next(true), "M-o");  // Alt+O
  d.feed("\xc3");
  EXPECT_EQ(next(false), "none");  // half a UTF-8 character
  d.feed("\xa9");
  EXPECT_EQ(d.next(false), Key::text(0x82));
  d.feed("\xc3");
  EXPECT_EQ(next(true), "none");  // never completed: dropped
  EXPECT_FALSE(d.partial());
  d.feed("\x1b[2");
  d.clear();
  d.feed("z");
  EXPECT_EQ(next(false), "z");
}

TEST(KeyDecoder, TypedTextToCodePage437) {
  const auto text = [](std::string_view bytes, bool utf8) {
    KeyDecoder d(utf8);
    d.feed(bytes);
    std::string out;
    for (Key k; !(k = d.next(true)).empty();) {
      EXPECT_TRUE(k.is_text()) << print_key(k);
      out += static_cast<char>(k.ch);
    }
    return out;
  };
  EXPECT_EQ(text("\xc3\xa9\xc3\x9f\xce\xa3\xc2\xbd", true), "\x82\xe1\xe4\xab");
  // In a Latin-1 locale the bytes are the characters.
  EXPECT_EQ(text("\xe9\xfc", false), "\x82\x81");
  // Characters whose code is a control code are text, not control keys:
  // § (21, Ctrl+U), ← (27, Esc), ♪ (13, Enter), ◘ (8, Backspace).
  EXPECT_EQ(text("\xc2\xa7\xe2\x86\x90\xe2\x99\xaa\xe2\x97\x98", true), "\x15\x1b\x0d\x08");
  EXPECT_EQ(text("\xa7\xb6", false), "\x15\x14");
  EXPECT_TRUE(decode("\xa4", false).empty());  // the currency sign has no CP437 form
}

TEST(KeyDecoder, TerminfoSequencesComeFirst) {
  KeyDecoder d;
  d.add_sequence("\x1b[G", parse_key("Right"));
  d.add_sequence("\x1bXYZ", parse_key("F1"));
  d.feed("\x1b[G\x1bXY");
  EXPECT_EQ(d.next(false), parse_key("Right"));
  EXPECT_TRUE(d.next(false).empty());  // waits: "\x1bXY" begins a known sequence
  d.feed("Z");
  EXPECT_EQ(d.next(false), parse_key("F1"));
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
    const std::string what = ::testing::PrintToString(std::string(c.bytes));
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
  EXPECT_EQ(d.next_input(false).key, parse_key("a"));
  EXPECT_TRUE(d.next_input(false).mouse);
  EXPECT_EQ(d.next_input(false).key, parse_key("b"));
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

// Each key by its spelling, with the code the PC reports for it: the
// spellings that tables and tests use name the keys the program always had.
TEST(Keys, SpellingsAndPcCodes) {
  const struct {
    const char* spelling;
    std::string dos;  // one byte, or byte 0 and the scan code
  } cases[] = {
      {"Enter", "\r"},        {"Esc", "\x1b"},         {"Backspace", "\b"},      {"Tab", "\t"},
      {"a", "a"},              {"A", "A"},              {"Space", " "},           {"é", "\x82"},
      {"§", "\x15"},           {"←", "\x1b"},           {"⌂", "\x7f"},            {"C-a", "\x01"},
      {"C-r", "\x12"},         {"C-z", "\x1a"},         {"C-\\", "\x1c"},         {"C-Space", {'\0', 3}},
      {"F1", {'\0', 59}},      {"F10", {'\0', 68}},     {"F11", {'\0', '\x85'}},   {"F12", {'\0', '\x86'}},
      {"S-F1", {'\0', 84}},    {"C-F6", {'\0', 99}},    {"M-F10", {'\0', 113}},   {"M-F12", {'\0', '\x8c'}},
      {"S-Tab", {'\0', 15}},   {"M-Backspace", {'\0', 14}}, {"M-Enter", {'\0', 28}},
      {"M-q", {'\0', 16}},     {"M-p", {'\0', 25}},     {"M-a", {'\0', 30}},     {"M-l", {'\0', 38}},
      {"M-z", {'\0', 44}},     {"M-m", {'\0', 50}},     {"M-h", {'\0', 35}},     {"M-1", {'\0', 120}},
      {"M-0", {'\0', '\x81'}}, {"M--", {'\0', '\x82'}},  {"M-=", {'\0', '\x83'}},
      {"Home", {'\0', 71}},    {"Up", {'\0', 72}},      {"PgUp", {'\0', 73}},     {"Left", {'\0', 75}},
      {"Right", {'\0', 77}},   {"End", {'\0', 79}},     {"Down", {'\0', 80}},     {"PgDn", {'\0', 81}},
      {"Ins", {'\0', 82}},     {"Del", {'\0', 83}},     {"C-Left", {'\0', 115}},  {"C-Right", {'\0', 116}},
      {"C-End", {'\0', 117}},  {"C-PgDn", {'\0', 118}}, {"C-Home", {'\0', 119}},  {"C-PgUp", {'\0', '\x84'}},
      {"C-Up", {'\0', '\x8d'}}, {"C-Del", {'\0', '\x93'}}, {"M-Home", {'\0', '\x97'}}, {"M-Del", {'\0', '\xa3'}},
  };
  for (const auto& c : cases) {
    const Key k = parse_key(c.spelling);
    EXPECT_EQ(print_key(k), c.spelling);
    EXPECT_EQ(dos_text(k), c.dos) << c.spelling;
    if (c.dos[0] == '\0') {
      EXPECT_EQ(key_of_scan(static_cast<std::uint8_t>(c.dos[1])), k) << c.spelling;
    } else {
      EXPECT_EQ(scan_code(k), 0) << c.spelling;
    }
  }
  // Other spellings of the same keys.
  EXPECT_EQ(parse_key("enter"), parse_key("Enter"));
  EXPECT_EQ(parse_key("C-R"), parse_key("C-r"));
  EXPECT_EQ(parse_key("M-H"), parse_key("M-h"));
  EXPECT_EQ(parse_key(" "), parse_key("Space"));
  EXPECT_TRUE(key_of_scan(200).empty());
}

TEST(Keys, SpellingsOfNoKeyAreRefused) {
  // Nothing, no such name, more than one character, and keys the PC
  // reports otherwise (Shift+Home is Home, Alt+/ is /, Shift+a is a).
  for (const char* bad : {"", "C-", "Hoem", "ab", "F13", "X-a", "S-Home", "M-/", "S-a", "C-1", "€"})
    EXPECT_THROW(parse_key(bad), std::invalid_argument) << bad;
}

// Every byte a terminal sends alone is the key the PC gives for it; the
// control codes are keys, never text.
TEST(Keys, BytesAsATerminalSendsThem) {
  for (int b = 0; b < 256; ++b) {
    const Key k = key_of_byte(static_cast<std::uint8_t>(b));
    const std::string want = b == 127 ? "\b" : b == 0 ? std::string{'\0', 3} : std::string(1, static_cast<char>(b));
    EXPECT_EQ(dos_text(k), want) << b;
    EXPECT_EQ(k.is_text(), b >= 32 && b != 127) << b;
  }
}

}  // namespace
}  // namespace zem
