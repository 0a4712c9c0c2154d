// Names of scan codes and key texts; see scan_codes.h.
#include "platform/scan_codes.h"

#include <array>
#include <string_view>

namespace zem {

namespace {

// Each row's letters have consecutive scan codes, so a letter's place in its string is its
// distance from the start in kRowStart; the two arrays must keep the same order.
constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr int kRowStart[] = {scan::kAltQ, scan::kAltA, scan::kAltZ};

struct Named {
  int code;
  const char* name;
};
// Codes that the letter, digit and function-key ranges of key_name leave over.
constexpr Named kNamed[] = {
    {scan::kShiftTab, "Shift+Tab"}, {scan::kF11, "F11"},         {scan::kF12, "F12"},
    {scan::kHome, "Home"},          {scan::kUp, "Up"},           {scan::kPgUp, "PgUp"},
    {scan::kLeft, "Left"},          {scan::kRight, "Right"},     {scan::kEnd, "End"},
    {scan::kDown, "Down"},          {scan::kPgDn, "PgDn"},       {scan::kIns, "Ins"},
    {scan::kDel, "Del"},            {scan::kCtrlLeft, "Ctrl+Left"}, {scan::kCtrlRight, "Ctrl+Right"},
    {scan::kCtrlEnd, "Ctrl+End"},   {scan::kCtrlPgDn, "Ctrl+PgDn"}, {scan::kCtrlHome, "Ctrl+Home"},
    {scan::kCtrlPgUp, "Ctrl+PgUp"}, {scan::kCtrlAt, "Ctrl+Space"},
    {scan::kAltBackspace, "Alt+Backspace"}, {scan::kAltEnter, "Alt+Enter"},
    {scan::kShiftF11, "Shift+F11"}, {scan::kShiftF12, "Shift+F12"}, {scan::kCtrlF11, "Ctrl+F11"},
    {scan::kCtrlF12, "Ctrl+F12"}, {scan::kAltF11, "Alt+F11"}, {scan::kAltF12, "Alt+F12"},
    {scan::kCtrlUp, "Ctrl+Up"}, {scan::kCtrlDown, "Ctrl+Down"}, {scan::kCtrlIns, "Ctrl+Ins"},
    {scan::kCtrlDel, "Ctrl+Del"},
};

}  // namespace

std::string key_name(int code) {
  for (int r = 0; r < 3; ++r) {
    // Code 32 is 16 past Alt+Q, outside that row's 10 letters, but 2 past Alt+A, which gives
    // Alt+D.
    const int at = code - kRowStart[r];
    if (at >= 0 && at < static_cast<int>(kRows[r].size())) return std::string("Alt+") + kRows[r][static_cast<std::size_t>(at)];
  }
  const auto f = [](const char* prefix, int n) { return prefix + std::to_string(n); };
  // F11 and F12 have codes away from F1..F10, so kNamed holds them.
  if (code >= scan::kF1 && code <= scan::kF10) return f("F", code - scan::kF1 + 1);
  if (code >= scan::kShiftF1 && code < scan::kShiftF1 + 10) return f("Shift+F", code - scan::kShiftF1 + 1);
  if (code >= scan::kCtrlF1 && code < scan::kCtrlF1 + 10) return f("Ctrl+F", code - scan::kCtrlF1 + 1);
  if (code >= scan::kAltF1 && code < scan::kAltF1 + 10) return f("Alt+F", code - scan::kAltF1 + 1);
  // Alt+0 comes last: code 129 gives 10, and the remainder makes it 0.
  if (code >= scan::kAlt1 && code < scan::kAlt1 + 10) return f("Alt+", (code - scan::kAlt1 + 1) % 10);
  for (const Named& n : kNamed)
    if (n.code == code) return n.name;
  // A code in no range or table is still shown by number, as kAltHome is: "scan 151".
  return f("scan ", code);
}

std::string key_text_name(const std::string& key) {
  if (key.empty()) return "no key";
  // An extended key is a zero byte and its scan code. The cast keeps codes above 127 from turning
  // negative where char is signed: 133 stays F11.
  if (key.size() == 2 && key[0] == '\0') return key_name(static_cast<std::uint8_t>(key[1]));
  const auto c = static_cast<std::uint8_t>(key[0]);
  switch (c) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Esc";
    case 32: return "Space";
    default: break;
  }
  // A lone zero byte ends up here too, as "byte 0".
  if (c < 32 || c == 127) return "byte " + std::to_string(c);
  return std::string(1, static_cast<char>(c));
}

}  // namespace zem
