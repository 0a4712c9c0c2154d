// Terminal key sequences to keys, from a table of sequences; see key_decoder.h.
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace zem {

namespace {

using KC = KeyCode;
constexpr Key named(KeyCode c, std::uint8_t m = 0) { return Key::named(c, m); }

// How a sequence gives its modifiers: not at all (the row's key is the
// whole key), or as xterm does, 1 + the modifier bits in the second
// parameter (ESC [ 1 ; 5 A), and in SS3 form also in the first (ESC O 5 P).
enum class Mods : std::uint8_t { kFixed, kXterm };

// A control sequence that is a key: ESC, the introducer ("[" CSI, "O" SS3,
// "[[" the Linux console's function keys), the first parameter (-1: any)
// and the final byte.
struct Sequence {
  std::string_view intro;
  int number;
  char final;
  Key key;
  Mods mods;
};

constexpr Sequence kSequences[] = {
    // ESC [ n ~
    {"[", 1, '~', named(KC::kHome), Mods::kXterm},   {"[", 7, '~', named(KC::kHome), Mods::kXterm},
    {"[", 4, '~', named(KC::kEnd), Mods::kXterm},    {"[", 8, '~', named(KC::kEnd), Mods::kXterm},
    {"[", 2, '~', named(KC::kIns), Mods::kXterm},    {"[", 3, '~', named(KC::kDel), Mods::kXterm},
    {"[", 5, '~', named(KC::kPgUp), Mods::kXterm},   {"[", 6, '~', named(KC::kPgDn), Mods::kXterm},
    {"[", 11, '~', named(KC::kF1), Mods::kXterm},    {"[", 12, '~', named(KC::kF2), Mods::kXterm},
    {"[", 13, '~', named(KC::kF3), Mods::kXterm},    {"[", 14, '~', named(KC::kF4), Mods::kXterm},
    {"[", 15, '~', named(KC::kF5), Mods::kXterm},    {"[", 17, '~', named(KC::kF6), Mods::kXterm},
    {"[", 18, '~', named(KC::kF7), Mods::kXterm},    {"[", 19, '~', named(KC::kF8), Mods::kXterm},
    {"[", 20, '~', named(KC::kF9), Mods::kXterm},    {"[", 21, '~', named(KC::kF10), Mods::kXterm},
    {"[", 23, '~', named(KC::kF11), Mods::kXterm},   {"[", 24, '~', named(KC::kF12), Mods::kXterm},
    // Cursor keys and F1-F4 by letter, in normal (CSI) and application (SS3) mode.
    {"[", -1, 'A', named(KC::kUp), Mods::kXterm},    {"O", -1, 'A', named(KC::kUp), Mods::kXterm},
    {"[", -1, 'B', named(KC::kDown), Mods::kXterm},  {"O", -1, 'B', named(KC::kDown), Mods::kXterm},
    {"[", -1, 'C', named(KC::kRight), Mods::kXterm}, {"O", -1, 'C', named(KC::kRight), Mods::kXterm},
    {"[", -1, 'D', named(KC::kLeft), Mods::kXterm},  {"O", -1, 'D', named(KC::kLeft), Mods::kXterm},
    {"[", -1, 'H', named(KC::kHome), Mods::kXterm},  {"O", -1, 'H', named(KC::kHome), Mods::kXterm},
    {"[", -1, 'F', named(KC::kEnd), Mods::kXterm},   {"O", -1, 'F', named(KC::kEnd), Mods::kXterm},
    {"[", -1, 'P', named(KC::kF1), Mods::kXterm},    {"O", -1, 'P', named(KC::kF1), Mods::kXterm},
    {"[", -1, 'Q', named(KC::kF2), Mods::kXterm},    {"O", -1, 'Q', named(KC::kF2), Mods::kXterm},
    {"[", -1, 'R', named(KC::kF3), Mods::kXterm},    {"O", -1, 'R', named(KC::kF3), Mods::kXterm},
    {"[", -1, 'S', named(KC::kF4), Mods::kXterm},    {"O", -1, 'S', named(KC::kF4), Mods::kXterm},
    {"[", -1, 'Z', named(KC::kTab, mod::kShift), Mods::kFixed},
    // The Linux console's F1-F5.
    {"[[", -1, 'A', named(KC::kF1), Mods::kFixed},   {"[[", -1, 'B', named(KC::kF2), Mods::kFixed},
    {"[[", -1, 'C', named(KC::kF3), Mods::kFixed},   {"[[", -1, 'D', named(KC::kF4), Mods::kFixed},
    {"[[", -1, 'E', named(KC::kF5), Mods::kFixed},
    // rxvt: Shift+arrows as ESC [ a..d, Ctrl+arrows as ESC O a..d.
    {"[", -1, 'a', named(KC::kUp, mod::kShift), Mods::kFixed},
    {"[", -1, 'b', named(KC::kDown, mod::kShift), Mods::kFixed},
    {"[", -1, 'c', named(KC::kRight, mod::kShift), Mods::kFixed},
    {"[", -1, 'd', named(KC::kLeft, mod::kShift), Mods::kFixed},
    {"O", -1, 'a', named(KC::kUp, mod::kCtrl), Mods::kFixed},
    {"O", -1, 'b', named(KC::kDown, mod::kCtrl), Mods::kFixed},
    {"O", -1, 'c', named(KC::kRight, mod::kCtrl), Mods::kFixed},
    {"O", -1, 'd', named(KC::kLeft, mod::kCtrl), Mods::kFixed},
    // The keypad in application mode.
    {"O", -1, 'p', Key::text('0'), Mods::kFixed}, {"O", -1, 'q', Key::text('1'), Mods::kFixed},
    {"O", -1, 'r', Key::text('2'), Mods::kFixed}, {"O", -1, 's', Key::text('3'), Mods::kFixed},
    {"O", -1, 't', Key::text('4'), Mods::kFixed}, {"O", -1, 'u', Key::text('5'), Mods::kFixed},
    {"O", -1, 'v', Key::text('6'), Mods::kFixed}, {"O", -1, 'w', Key::text('7'), Mods::kFixed},
    {"O", -1, 'x', Key::text('8'), Mods::kFixed}, {"O", -1, 'y', Key::text('9'), Mods::kFixed},
    {"O", -1, 'j', Key::text('*'), Mods::kFixed}, {"O", -1, 'k', Key::text('+'), Mods::kFixed},
    {"O", -1, 'l', Key::text(','), Mods::kFixed}, {"O", -1, 'm', Key::text('-'), Mods::kFixed},
    {"O", -1, 'n', Key::text('.'), Mods::kFixed}, {"O", -1, 'o', Key::text('/'), Mods::kFixed},
    {"O", -1, 'X', Key::text('='), Mods::kFixed}, {"O", -1, 'M', named(KC::kEnter), Mods::kFixed},
};

// rxvt ends the ESC [ n ~ keys with other bytes for its modifiers.
struct FinalAlias {
  char final;
  std::uint8_t mods;
};
constexpr FinalAlias kRxvtFinals[] = {{'^', mod::kCtrl}, {'$', mod::kShift}, {'@', mod::kCtrl | mod::kShift}};

// xterm's modifier bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (taken as Alt).
std::uint8_t key_mods(int xterm_bits) {
  std::uint8_t m = 0;
  if (xterm_bits & 1) m |= mod::kShift;
  if (xterm_bits & (2 | 8)) m |= mod::kAlt;
  if (xterm_bits & 4) m |= mod::kCtrl;
  return m;
}

// The key of a control sequence, the empty key for one that is none.
Key sequence_key(std::string_view intro, const std::vector<int>& p, char final, int xterm_bits) {
  std::uint8_t extra = 0;
  for (const FinalAlias& a : kRxvtFinals)
    if (intro == "[" && final == a.final) {
      final = '~';
      extra = a.mods;
    }
  for (const Sequence& s : kSequences) {
    if (s.intro != intro || s.final != final || (s.number >= 0 && s.number != p[0])) continue;
    Key key = s.key;
    if (s.mods == Mods::kXterm) key.mods |= static_cast<std::uint8_t>(key_mods(xterm_bits) | extra);
    return pc_key(key);
  }
  return {};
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

void KeyDecoder::add_sequence(std::string sequence, Key key) {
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
    if (!s.key.empty() || s.mouse) return Input{s.key, s.mouse};
  }
  return {};
}

Key KeyDecoder::next(bool settle) {
  for (;;) {
    Input in = next_input(settle);
    if (in.empty()) return {};
    if (!in.mouse) return in.key;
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
  if (b < 0x80) return {1, key_of_byte(b)};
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
  // What has no CP437 form is dropped. A character typed or pasted is text
  // even where its code is a control code (§ is 21, ← 27): it is never the
  // control key of that code, whose bytes arrive on their own.
  if (!code || *code == 0) return {used, {}};
  return {used, Key::text(*code)};
}

KeyDecoder::Step KeyDecoder::escape(std::string_view s, bool settle) const {
  for (const auto& [seq, key] : sequences_) {
    if (s.starts_with(seq)) return {seq.size(), key};
    if (!settle && seq.size() > s.size() && std::string_view(seq).starts_with(s)) return {0, {}};
  }
  if (s.size() == 1) return settle ? Step{1, Key::named(KeyCode::kEsc)} : Step{0, {}};
  if (s[1] == '\x1b') return {1, Key::named(KeyCode::kEsc)};  // Esc, and then a key of its own

  if (s[1] == '[' || s[1] == 'O') {
    const bool csi = s[1] == '[';
    if (csi && s.size() > 2 && s[2] == '[') {
      if (s.size() > 3) return {4, sequence_key("[[", {0}, s[3], 0)};
    } else {
      std::size_t i = 2;
      while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
      // Intermediate bytes belong to no key, but rxvt ends keys with '$'.
      while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F && s[i] != '$') ++i;
      if (i < s.size()) {
        const std::string_view params = s.substr(2, i - 2);
        const char fin = s[i];
        if (csi && ((params.starts_with('<') && (fin == 'M' || fin == 'm')) || (params.empty() && fin == 'M')))
          return mouse_report(s, i, fin, settle);
        // Other private sequences (replies) are no keys.
        if (params.find_first_of("<=>?:") != std::string_view::npos) return {i + 1, {}};
        const auto p = parameters(params);
        const int bits = modifier_bits(p) | (csi ? 0 : p[0] > 1 ? p[0] - 1 : 0);
        return {i + 1, sequence_key(csi ? "[" : "O", p, fin, bits)};
      }
    }
    if (!settle) return {0, {}};
    // Nothing followed in time: it was Alt+[ or Alt+O.
  }

  // Alt with a key; one that has no Alt code on the PC is the key alone.
  const Step k = character(s.substr(1), settle);
  if (k.length == 0) return {0, {}};
  Key alt = k.key;
  alt.mods |= mod::kAlt;
  return {1 + k.length, k.key.empty() ? Key{} : pc_key(alt)};
}

}  // namespace zem
