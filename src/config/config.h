// Everything the configuration file gives the program: the 15 messages,
// the 10 help lines, the settings and the colour set derived from them.
// Fixed after start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zem {

// The settings, named as the configuration file spells their keys.
struct Settings {
  std::int16_t SOUND = -1;  // on until the file switches it off
  std::int16_t F_MAIN = 0, B_MAIN = 0, F_TMAIN = 0, B_TMAIN = 0, F_TREV = 0, B_TREV = 0;
  std::int16_t F_DESK = 0, B_DESK = 0, F_TDESK = 0, B_TDESK = 0, F_DESKR = 0, B_DESKR = 0;
  std::int16_t CLS = 0;
  std::string DB;
  std::string TITLE;
  std::int16_t F_WHELP = 0, B_WHELP = 0, F_THELP = 0, B_THELP = 0;
  std::int16_t F_KEY = 0, B_KEY = 0, F_KEYH = 0, B_KEYH = 0;
  // How questions meet the indexes: 0 the combination search, first phrase
  // found wins; 1 word forms, typos and ranked partial matches.
  std::int16_t SEARCH = 0;
  // The title and the key hint of the window that offers the best topics
  // when the ranked search finds no clear answer.
  std::string PICKTITLE = "Which topic?";
  std::string PICKHINT = "Up Down choose  Enter open  Esc back";
  // Absent, these keep the program as it always was.
  std::int16_t KEYS = 0;    // 1: the keys people expect of a terminal program today
  std::int16_t MOUSE = -1;  // 0 off, 1 on; absent (-1): on exactly when KEYS is 1

  bool modern_keys() const { return KEYS != 0; }
  bool mouse() const { return MOUSE < 0 ? modern_keys() : MOUSE != 0; }
};

// The attributes every window, text and mark is drawn with.
struct ColorSet {
  std::int16_t A_MAIN = 0, A_TMAIN = 0, A_TREV = 0, A_DESK = 0, A_DESKBL = 0, A_TDESK = 0,
               A_HINT = 0, A_DESKR = 0, A_MAINBL = 0, A_WHELP = 0, A_SHADOW = 0, A_THELP = 0,
               A_KEY = 0, A_KEYH = 0;
};

struct Config {
  static constexpr int kMessages = 15;
  static constexpr int kHelpLines = 10;
  std::array<std::string, kMessages + 1> msgtab;   // [1..15]
  std::array<std::string, kHelpLines + 1> helptab;  // [1..10]
  std::int16_t helpw = 0;
  std::int16_t helpn = kHelpLines;
  Settings settings;
  ColorSet colors;

  const std::string& msg(int n) const { return msgtab[static_cast<std::size_t>(n)]; }
};

}  // namespace zem
