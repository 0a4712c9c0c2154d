// Terminal key sequences to DOS key texts; see key_decoder.h.
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace zem {

namespace {

// Scan codes of the PC's extended keys, alone and with Shift, Ctrl or Alt.
struct ExtScan {
  std::uint8_t plain, shift, ctrl, alt;
};

enum Ext { F1 = 0, F11 = 10, F12 = 11, Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, None };

constexpr std::array<ExtScan, 22> kExtScans = {{
    {59, 84, 94, 104}, {60, 85, 95, 105}, {61, 86, 96, 106}, {62, 87, 97, 107},
    {63, 88, 98, 108}, {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151},   // Home
    {72, 72, 141, 152},   // Up
    {73, 73, 132, 153},   // PgUp
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {79, 79, 117, 159},   // End
    {80, 80, 145, 160},   // Down
    {81, 81, 118, 161},   // PgDn
    {82, 82, 146, 162},   // Ins
    {83, 83, 147, 163},   // Del
}};

constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;
constexpr int kShiftTab = 15;
constexpr int kCtrlAt = 3;  // Ctrl+@ (and Ctrl+Space), which sends byte 0

std::string extended(int ext, int mods) {
  if (ext == None) return {};
  const ExtScan& e = kExtScans[static_cast<std::size_t>(ext)];
  if (mods & (kAlt | kMeta)) return ext_key(e.alt);
  if (mods & kCtrl) return ext_key(e.ctrl);
  if (mods & kShift) return ext_key(e.shift);
  return ext_key(e.plain);
}

// Alt with a key of the main block: the scan code of that key.
int alt_scan(std::uint8_t c) {
  constexpr std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr int first[] = {16, 30, 44};
  if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 32);
  for (int r = 0; r < 3; ++r)
    if (auto at = rows[r].find(static_cast<char>(c)); at != std::string_view::npos)
      return first[r] + static_cast<int>(at);
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  switch (c) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case 8: return 14;    // Backspace
    case 13: return 28;   // Enter
    default: return 0;
  }
}

// The key of `ESC [ n ~` (and rxvt's `^ $ @` endings).
int tilde_key(int n) {
  switch (n) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 23: return F11;
    case 24: return F12;
    default:
      if (n >= 11 && n <= 15) return F1 + (n - 11);
      if (n >= 17 && n <= 21) return F1 + 5 + (n - 17);
      return None;
  }
}

// The key of a letter ending `ESC [ ... X` or `ESC O ... X`.
int letter_key(char c) {
  switch (c) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': case 'Q': case 'R': case 'S': return F1 + (c - 'P');
    default: return None;
  }
}

// Numeric parameters of a control sequence; missing ones are 0.
std::vector<int> parameters(std::string_view p) {
  std::vector<int> out{0};
  for (char c : p) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      out.back() = std::min(out.back() * 10 + (c - '0'), 9999);
    }
  }
  return out;
}

int modifier_bits(const std::vector<int>& params) {
  return params.size() >= 2 && params[1] > 1 ? params[1] - 1 : 0;
}

// The event of a mouse report's button byte b at terminal cell (x, y):
// bits 0-1 the button (3: released, in the older form), 4 Shift, 8 Alt,
// 16 Ctrl, 32 motion, 64 the wheel, 128 the extra buttons. Motion, the
// sideways wheel and the extra buttons mean nothing to the program.
std::optional<MouseEvent> mouse_event(int b, int x, int y, bool released) {
  if (b & (32 | 128)) return std::nullopt;
  MouseEvent m;
  m.col = x;
  m.row = y;
  m.shift = (b & 4) != 0;
  m.alt = (b & 8) != 0;
  m.ctrl = (b & 16) != 0;
  const int low = b & 3;
  if (b & 64) {
    if (released || low > 1) return std::nullopt;
    m.kind = low == 0 ? MouseEvent::Kind::kWheelUp : MouseEvent::Kind::kWheelDown;
  } else if (low == 3) {
    m.kind = MouseEvent::Kind::kRelease;  // the older form does not say which button
  } else {
    m.kind = released ? MouseEvent::Kind::kRelease : MouseEvent::Kind::kPress;
    m.button = low;
  }
  return m;
}

}  // namespace

void KeyDecoder::add_sequence(std::string sequence, std::string key) {
  if (sequence.empty()) return;
  for (auto& [seq, k] : sequences_)
    if (seq == sequence) return;
  sequences_.emplace_back(std::move(sequence), std::move(key));
}

Input KeyDecoder::next_input(bool settle) {
  while (!buf_.empty()) {
    Step s = step(buf_, settle);
    if (s.length == 0) return {};
    buf_.erase(0, s.length);
    if (!s.key.empty() || s.mouse) return Input{std::move(s.key), s.mouse};
  }
  return {};
}

std::string KeyDecoder::next(bool settle) {
  for (;;) {
    Input in = next_input(settle);
    if (in.empty()) return {};
    if (!in.mouse) return std::move(in.key);
  }
}

// A mouse report whose final byte `fin` stands at `at`: SGR reports carry
// `< b ; x ; y` before it (M pressed, m released); the older form has no
// parameters and three bytes after M, each the value plus 32.
KeyDecoder::Step KeyDecoder::mouse_report(std::string_view s, std::size_t at, char fin, bool settle) {
  if (s[2] == '<') {
    const auto p = parameters(s.substr(3, at - 3));
    if (p.size() != 3) return {at + 1, {}};
    return {at + 1, {}, mouse_event(p[0], p[1], p[2], fin == 'm')};
  }
  if (s.size() < at + 4) return settle ? Step{s.size(), {}} : Step{0, {}};
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[at + k]) - 32; };
  return {at + 4, {}, mouse_event(byte(1), byte(2), byte(3), false)};
}

KeyDecoder::Step KeyDecoder::step(std::string_view s, bool settle) const {
  if (s[0] == '\x1b') return escape(s, settle);
  return character(s, settle);
}

KeyDecoder::Step KeyDecoder::character(std::string_view s, bool settle) const {
  const auto b = static_cast<std::uint8_t>(s[0]);
  if (b == 0x7F) return {1, "\x08"};
  if (b == 0) return {1, ext_key(kCtrlAt)};
  if (b < 0x80) return {1, std::string(1, s[0])};
  std::optional<std::uint8_t> code;
  std::size_t used = 1;
  if (utf8_) {
    const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (s.size() < need && !settle) {
      const bool continuing = std::all_of(s.begin() + 1, s.end(), [](char c) {
        return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
      });
      if (continuing) return {0, {}};
    }
    std::size_t pos = 0;
    if (auto cp = decode_utf8(s, pos)) code = unicode_to_cp437(*cp);
    used = pos;
  } else {
    code = unicode_to_cp437(b);
  }
  // What has no CP437 form is dropped.
  if (!code) return {used, {}};
  return {used, std::string(1, static_cast<char>(*code))};
}

KeyDecoder::Step KeyDecoder::escape(std::string_view s, bool settle) const {
  for (const auto& [seq, key] : sequences_) {
    if (s.starts_with(seq)) return {seq.size(), key};
    if (!settle && seq.size() > s.size() && std::string_view(seq).starts_with(s)) return {0, {}};
  }
  if (s.size() == 1) return settle ? Step{1, "\x1b"} : Step{0, {}};
  if (s[1] == '\x1b') return {1, "\x1b"};  // Esc, and then a key of its own

  if (s[1] == '[' || s[1] == 'O') {
    const bool csi = s[1] == '[';
    std::size_t i = 2;
    if (csi && i < s.size() && s[i] == '[') {
      // The Linux console's F1-F5: ESC [ [ A..E.
      if (s.size() > 3) {
        const char c = s[3];
        return {4, (c >= 'A' && c <= 'E') ? extended(F1 + (c - 'A'), 0) : std::string{}};
      }
    } else {
      while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
      // Intermediate bytes belong to no key, but rxvt ends keys with '$'.
      while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F && s[i] != '$') ++i;
      if (i < s.size()) {
        const std::string_view params = s.substr(2, i - 2);
        const char fin = s[i];
        const Step done{i + 1, {}};
        if (csi && ((params.starts_with('<') && (fin == 'M' || fin == 'm')) || (params.empty() && fin == 'M')))
          return mouse_report(s, i, fin, settle);
        // Other private sequences (replies) are no keys.
        if (params.find_first_of("<=>?:") != std::string_view::npos) return done;
        const auto p = parameters(params);
        const int mods = modifier_bits(p) | (csi ? 0 : p[0] > 1 ? p[0] - 1 : 0);
        std::string key;
        if (csi && (fin == '~' || fin == '^' || fin == '$' || fin == '@')) {
          const int rxvt = fin == '^' ? kCtrl : fin == '$' ? kShift : fin == '@' ? kCtrl | kShift : 0;
          key = extended(tilde_key(p[0]), mods | rxvt);
        } else if (fin == 'Z' && csi) {
          key = ext_key(kShiftTab);
        } else if (fin >= 'a' && fin <= 'd') {
          // rxvt: Shift+arrows as ESC [ a..d, Ctrl+arrows as ESC O a..d.
          key = extended(letter_key(static_cast<char>(fin - 32)), csi ? kShift : kCtrl);
        } else if (!csi && fin >= 'p' && fin <= 'y') {
          key = std::string(1, static_cast<char>('0' + (fin - 'p')));  // keypad digits
        } else if (!csi && fin == 'M') {
          key = "\r";  // keypad Enter
        } else if (!csi && std::string_view("jklmnoX").find(fin) != std::string_view::npos) {
          key = std::string(1, "*+,-./="[std::string_view("jklmnoX").find(fin)]);
        } else {
          key = extended(letter_key(fin), mods);
        }
        return {i + 1, key};
      }
    }
    if (!settle) return {0, {}};
    // Nothing followed in time: it was Alt+[ or Alt+O.
  }

  const Step k = character(s.substr(1), settle);
  if (k.length == 0) return {0, {}};
  if (k.key.size() == 1) {
    if (const int scan = alt_scan(static_cast<std::uint8_t>(k.key[0]))) return {1 + k.length, ext_key(scan)};
  }
  // Alt with a key that has no Alt code on the PC: the key alone.
  return {1 + k.length, k.key};
}

}  // namespace zem
