// Keys, their spellings and their PC codes; see key.h.
#include "platform/key.h"

#include <array>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/scan_codes.h"
#include "text/text_utils.h"

namespace zem {

namespace {

// A key that is not a character: its name, the byte it sends alone (0 for
// an extended key) and its scan codes alone and with Shift, Ctrl or Alt
// (0 where the PC reports none).
struct NamedKey {
  KeyCode code;
  std::string_view name;
  std::uint8_t byte;
  // Indexed 0 alone, 1 Shift, 2 Ctrl, 3 Alt; kModOrder holds the same column numbers, so the two
  // must change together.
  std::array<std::uint8_t, 4> scans;
};

constexpr std::uint8_t u8(int v) { return static_cast<std::uint8_t>(v); }
// Counts from 0, so fkey(9, "F10") is kF1 + 9. This needs F1 to F10 to be consecutive in KeyCode
// and in each of the four scan code ranges; F11 and F12 have their own constants and rows.
constexpr NamedKey fkey(int n, std::string_view name) {
  return {static_cast<KeyCode>(static_cast<int>(KeyCode::kF1) + n), name, 0,
          {u8(scan::kF1 + n), u8(scan::kShiftF1 + n), u8(scan::kCtrlF1 + n), u8(scan::kAltF1 + n)}};
}

constexpr NamedKey kNamed[] = {
    {KeyCode::kEnter, "Enter", 13, {0, 0, 0, scan::kAltEnter}},
    {KeyCode::kEsc, "Esc", 27, {0, 0, 0, 0}},
    {KeyCode::kBackspace, "Backspace", 8, {0, 0, 0, scan::kAltBackspace}},
    {KeyCode::kTab, "Tab", 9, {0, scan::kShiftTab, 0, 0}},
    fkey(0, "F1"), fkey(1, "F2"), fkey(2, "F3"), fkey(3, "F4"), fkey(4, "F5"),
    fkey(5, "F6"), fkey(6, "F7"), fkey(7, "F8"), fkey(8, "F9"), fkey(9, "F10"),
    {KeyCode::kF11, "F11", 0, {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11}},
    {KeyCode::kF12, "F12", 0, {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12}},
    // With Shift the PC reports the cursor keys as they are.
    {KeyCode::kHome, "Home", 0, {scan::kHome, 0, scan::kCtrlHome, scan::kAltHome}},
    {KeyCode::kEnd, "End", 0, {scan::kEnd, 0, scan::kCtrlEnd, scan::kAltEnd}},
    {KeyCode::kPgUp, "PgUp", 0, {scan::kPgUp, 0, scan::kCtrlPgUp, scan::kAltPgUp}},
    {KeyCode::kPgDn, "PgDn", 0, {scan::kPgDn, 0, scan::kCtrlPgDn, scan::kAltPgDn}},
    {KeyCode::kUp, "Up", 0, {scan::kUp, 0, scan::kCtrlUp, scan::kAltUp}},
    {KeyCode::kDown, "Down", 0, {scan::kDown, 0, scan::kCtrlDown, scan::kAltDown}},
    {KeyCode::kLeft, "Left", 0, {scan::kLeft, 0, scan::kCtrlLeft, scan::kAltLeft}},
    {KeyCode::kRight, "Right", 0, {scan::kRight, 0, scan::kCtrlRight, scan::kAltRight}},
    {KeyCode::kIns, "Ins", 0, {scan::kIns, 0, scan::kCtrlIns, scan::kAltIns}},
    {KeyCode::kDel, "Del", 0, {scan::kDel, 0, scan::kCtrlDel, scan::kAltDel}},
};

// Callers use the result without a null check, so a KeyCode other than kNone and kChar must have a
// row in kNamed.
const NamedKey* named(KeyCode code) {
  for (const NamedKey& n : kNamed)
    if (n.code == code) return &n;
  return nullptr;
}

// The modifiers in the order the PC reports them, with their column in NamedKey::scans.
constexpr std::array<std::pair<std::uint8_t, int>, 3> kModOrder = {{{mod::kAlt, 3}, {mod::kCtrl, 2}, {mod::kShift, 1}}};

// After pc_key at most one modifier is left, so the order matters only for a key that has not been
// through it.
int scan_column(std::uint8_t mods) {
  for (const auto& [m, column] : kModOrder)
    if (mods & m) return column;
  return 0;
}

std::uint8_t lower(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? u8(c + 32) : c; }

// Alt with a key of the main block: the scan code of that key on the PC
// keyboard's rows, 0 for a key without one.
int alt_scan(std::uint8_t c) {
  // Scan codes run consecutively along a keyboard row, so a letter's place in its string is its
  // offset: 'd' is at 2 in the second row and gives kAltA + 2.
  constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr int first[] = {scan::kAltQ, scan::kAltA, scan::kAltZ};
  c = lower(c);
  for (int r = 0; r < 3; ++r)
    if (const auto at = rows[r].find(static_cast<char>(c)); at != std::string_view::npos)
      return first[r] + static_cast<int>(at);
  if (c >= '1' && c <= '9') return scan::kAlt1 + (c - '1');
  // On the keyboard 0 follows 9, so it is the tenth key of the row, not the one before 1.
  if (c == '0') return scan::kAlt1 + 9;
  if (c == '-') return scan::kAltMinus;
  if (c == '=') return scan::kAltEquals;
  return 0;
}

// The control byte of Ctrl with a character, 0 for none; Ctrl+Space is
// no byte but the extended key kCtrlAt.
std::uint8_t ctrl_byte(std::uint8_t c) {
  c = lower(c);
  if (c >= 'a' && c <= 'z') return u8(c - 'a' + 1);
  // These four are 92 to 95 and give 28 to 31. '[' is left out because it would give 27, the byte
  // of Esc.
  if (c == '\\' || c == ']' || c == '^' || c == '_') return u8(c - 64);
  return 0;
}

// Space needs its own test, as ctrl_byte returns 0 for it although Ctrl+Space is a key.
bool ctrl_char(std::uint8_t c) { return c == ' ' || ctrl_byte(c) != 0; }

}  // namespace

// Reduces a key to the form the PC reports, with at most one modifier. The other functions compare
// and encode keys in this form, and applying it twice changes nothing.
Key pc_key(Key key) {
  if (key.code == KeyCode::kNone) return {};
  if (key.code != KeyCode::kChar) {
    const NamedKey* n = named(key.code);
    // A modifier without a code for this key is passed over and the next one tried: Alt+Shift+Tab
    // becomes Shift+Tab, and Shift+Home becomes plain Home.
    for (const auto& [m, column] : kModOrder)
      if ((key.mods & m) && n->scans[static_cast<std::size_t>(column)] != 0) return Key::named(key.code, m);
    return Key::named(key.code);
  }
  // A character: with Ctrl, a control key; else with Alt, a key that has an
  // Alt code; else the text.
  if ((key.mods & mod::kCtrl) && ctrl_char(key.ch)) return Key::ctrl(static_cast<char>(lower(key.ch)));
  if ((key.mods & mod::kAlt) && alt_scan(key.ch) != 0) return Key::alt(static_cast<char>(lower(key.ch)));
  return Key::text(key.ch);
}

Key key_of_byte(std::uint8_t b) {
  // These bytes are taken out first because some are also control letters: 8, 9 and 13 would
  // otherwise read as Ctrl+h, Ctrl+i and Ctrl+m. A Ctrl+h sent as a byte therefore comes back as
  // Backspace.
  switch (b) {
    case 0: return Key::ctrl(' ');
    case 8: case 127: return Key::named(KeyCode::kBackspace);
    case 9: return Key::named(KeyCode::kTab);
    case 13: return Key::named(KeyCode::kEnter);
    case 27: return Key::named(KeyCode::kEsc);
    default: break;
  }
  if (b < 27) return Key::ctrl(static_cast<char>('a' + b - 1));
  if (b < 32) return Key::ctrl(static_cast<char>(b + 64));
  return Key::text(b);
}

// A result of 0 means the key sends a plain byte or nothing; dos_text relies on this to choose
// between its two forms.
int scan_code(const Key& k) {
  const Key key = pc_key(k);
  if (key.code == KeyCode::kNone) return 0;
  if (key.code != KeyCode::kChar)
    return named(key.code)->scans[static_cast<std::size_t>(scan_column(key.mods))];
  if (key.mods == mod::kCtrl && key.ch == ' ') return scan::kCtrlAt;
  if (key.mods == mod::kAlt) return alt_scan(key.ch);
  return 0;
}

Key key_of_scan(int s) {
  // In the table 0 means "no code", so without this test a 0 would match Enter, the first row.
  if (s <= 0) return {};
  for (const NamedKey& n : kNamed) {
    if (n.scans[0] == s) return Key::named(n.code);
    for (const auto& [m, column] : kModOrder)
      if (n.scans[static_cast<std::size_t>(column)] == s) return Key::named(n.code, m);
  }
  if (s == scan::kCtrlAt) return Key::ctrl(' ');
  // Searches alt_scan backwards. Capitals come before small letters in this range, so kAltA is met
  // at 'A', and pc_key turns it into Alt+a.
  for (int c = 33; c < 127; ++c)
    if (alt_scan(u8(c)) == s) return pc_key(Key::alt(static_cast<char>(c)));
  return {};
}

std::string dos_text(const Key& k) {
  const Key key = pc_key(k);
  if (key.code == KeyCode::kNone) return {};
  // An extended key is two bytes, a NUL and the scan code, so callers must go by the string's
  // length and not stop at the NUL.
  if (const int s = scan_code(key)) return {'\0', static_cast<char>(s)};
  // Only Enter, Esc, Backspace and Tab without a modifier get here; the other named keys have a
  // scan code and returned above.
  if (key.code != KeyCode::kChar) return std::string(1, static_cast<char>(named(key.code)->byte));
  if (key.mods == mod::kCtrl) return std::string(1, static_cast<char>(ctrl_byte(key.ch)));
  return std::string(1, static_cast<char>(key.ch));
}

// Prints the modifiers as they are, without pc_key, so a key the PC would report differently still
// shows what was asked for.
std::string print_key(const Key& key) {
  if (key.code == KeyCode::kNone) return "none";
  std::string out;
  if (key.mods & mod::kCtrl) out += "C-";
  if (key.mods & mod::kAlt) out += "M-";
  if (key.mods & mod::kShift) out += "S-";
  if (key.code != KeyCode::kChar) return out + std::string(named(key.code)->name);
  if (key.ch == ' ') return out + "Space";
  if (key.ch > ' ' && key.ch < 127) return out + static_cast<char>(key.ch);
  append_utf8(out, cp437_to_unicode(key.ch));
  return out;
}

Key parse_key(std::string_view spelling) {
  const auto fail = [&](std::string_view why) {
    throw std::invalid_argument("key \"" + std::string(spelling) + "\": " + std::string(why));
  };
  std::string_view rest = spelling;
  std::uint8_t mods = 0;
  for (;;) {
    // At least one character must follow the dash, so "M--" is Alt with the minus key, while "C-"
    // alone is no prefix and fails below as two characters.
    if (rest.size() <= 2 || rest[1] != '-') break;
    if (rest[0] == 'C') mods |= mod::kCtrl;
    else if (rest[0] == 'M') mods |= mod::kAlt;
    else if (rest[0] == 'S') mods |= mod::kShift;
    else break;
    rest.remove_prefix(2);
  }
  Key key;
  if (equal_nocase(rest, "Space")) {
    key = {KeyCode::kChar, mods, ' '};
  } else {
    for (const NamedKey& n : kNamed)
      if (equal_nocase(rest, n.name)) key = Key::named(n.code, mods);
  }
  if (key.empty()) {
    std::size_t pos = 0;
    const auto cp = decode_utf8(rest, pos);
    const auto code = cp ? unicode_to_cp437(*cp) : std::nullopt;
    // What is left must be exactly one character that code page 437 has: "ab" stops at position 1
    // of 2 and is refused.
    if (rest.empty() || !code || pos != rest.size()) fail("no such key");
    // With Ctrl or Alt the letter is lowered, as pc_key does; otherwise "C-A" would fail the
    // comparison below. Without them 'A' and 'a' stay different keys.
    key = {KeyCode::kChar, mods, (mods & (mod::kCtrl | mod::kAlt)) ? lower(*code) : *code};
  }
  // Only spellings already in the reported form are accepted, so the result can be compared
  // directly with keys from pc_key. "S-Home" is refused with a message naming Home.
  if (pc_key(key) != key) fail("the keyboard reports it as " + print_key(pc_key(key)));
  return key;
}

}  // namespace zem
