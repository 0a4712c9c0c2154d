// Keys for the scripted keyboard written as text: each character one key,
// <NAME> an extended key (<F1>, <UP>, <CLEFT> for Ctrl+Left, <STAB> for
// Shift+Tab, <CF6> for Ctrl+F6) or a named ordinary one (<ENTER>, <ESC>,
// <BS>, <TAB>, <^A> for Ctrl+A).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/scan_codes.h"
#include "platform/scripted.h"

namespace zem::testing {

inline void script(ScriptedKeyboard& k, std::string_view keys) {
  using namespace scan;
  static const std::map<std::string, int, std::less<>> ext = {
      {"HOME", kHome}, {"LEFT", kLeft},   {"RIGHT", kRight},   {"END", kEnd},       {"INS", kIns},
      {"DEL", kDel},   {"F1", kF1},       {"F2", kF2},         {"F3", kF3},         {"F4", kF4},
      {"F5", kF5},     {"F10", kF10},     {"UP", kUp},         {"DOWN", kDown},     {"PGUP", kPgUp},
      {"PGDN", kPgDn}, {"CF6", kCtrlF6},  {"CLEFT", kCtrlLeft}, {"CRIGHT", kCtrlRight},
      {"STAB", kShiftTab}, {"ALTH", kAltH}, {"ALTI", kAltI},   {"ALTP", kAltP},     {"ALTF", kAltF}};
  static const std::map<std::string, char, std::less<>> plain = {{"BS", 8}, {"ENTER", 13}, {"ESC", 27}, {"TAB", 9}};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '<') {
      k.key(std::string(1, keys[i]));
      continue;
    }
    const auto close = keys.find('>', i);
    const std::string_view name = keys.substr(i + 1, close - i - 1);
    if (const auto e = ext.find(name); e != ext.end())
      k.ext(e->second);
    else if (name.size() == 2 && name[0] == '^')
      k.key(std::string(1, static_cast<char>(name[1] - 64)));
    else if (const auto p = plain.find(name); p != plain.end())
      k.key(std::string(1, p->second));
    else
      throw std::invalid_argument("no key called " + std::string(name));
    i = close;
  }
}

}  // namespace zem::testing
