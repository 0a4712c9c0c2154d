// A key press as one value: which key, the modifiers held with it, and for
// a character key the character. Typed text ("a", "é", "§") is a character
// key without modifiers; Ctrl+A is the key "a" with Ctrl, never the byte 1,
// so a typed glyph whose code page 437 code is a control code can never be
// mistaken for the control key of that code.
//
// Keys are written as text for tables and tests: parse_key("C-r") is Ctrl+R,
// "M-h" Alt+H, "S-F1" Shift+F1, "C-Left", "Enter", "Esc", "Backspace",
// "Tab", "Space", "F1".."F12", "Home", "End", "PgUp", "PgDn", "Up", "Down",
// "Left", "Right", "Ins", "Del"; a single character (UTF-8) is that text.
// print_key gives the same spelling back.
//
// Every key the decoder makes is one the PC keyboard reports (dos_text):
// one byte, or byte 0 and a scan code (scan_codes.h). A modifier the PC
// has no code for is left out (Shift+Home is Home; Alt+/ is /), and of
// several the PC reports one: Alt before Ctrl before Shift (pc_key).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zem {

enum class KeyCode : std::uint8_t {
  kNone,
  kChar,  // a key of the main block; Key::ch says which
  kEnter, kEsc, kBackspace, kTab,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kEnd, kPgUp, kPgDn, kUp, kDown, kLeft, kRight, kIns, kDel,
};

namespace mod {
inline constexpr std::uint8_t kShift = 1, kCtrl = 2, kAlt = 4;
}  // namespace mod

struct Key {
  KeyCode code = KeyCode::kNone;
  std::uint8_t mods = 0;
  // kChar: the CP437 character typed; with Ctrl or Alt, the key's own
  // character (lower-case letters; ' ' for Ctrl+Space).
  std::uint8_t ch = 0;

  static constexpr Key text(std::uint8_t c) { return {KeyCode::kChar, 0, c}; }
  static constexpr Key named(KeyCode c, std::uint8_t m = 0) { return {c, m, 0}; }
  static constexpr Key ctrl(char c) { return {KeyCode::kChar, mod::kCtrl, static_cast<std::uint8_t>(c)}; }
  static constexpr Key alt(char c) { return {KeyCode::kChar, mod::kAlt, static_cast<std::uint8_t>(c)}; }

  bool empty() const { return code == KeyCode::kNone; }
  // Typed text: a character, with no Ctrl or Alt.
  bool is_text() const { return code == KeyCode::kChar && mods == 0; }
  bool operator==(const Key&) const = default;
};

// The key a spelling names; throws std::invalid_argument for one that
// names none.
Key parse_key(std::string_view spelling);
// The spelling of a key ("C-r", "S-Tab", "§"); "none" for the empty key.
std::string print_key(const Key& key);

// The key with the modifiers the PC reports for it (see above).
Key pc_key(Key key);
// The key a byte stands for as a terminal sends it: 13 Enter, 27 Esc, 8 and
// 127 Backspace, 9 Tab, 0 Ctrl+Space, other bytes below 32 Ctrl with a
// letter or one of [\]^_; any other byte is the text of that CP437 code.
Key key_of_byte(std::uint8_t byte);
// The PC scan code of an extended key; 0 for a key of one byte.
int scan_code(const Key& key);
// The extended key of a scan code; the empty key for a code no key has.
Key key_of_scan(int scan);
// The key as DOS reports it: one byte, or byte 0 and the scan code; empty
// for a key the PC cannot report.
std::string dos_text(const Key& key);

}  // namespace zem
