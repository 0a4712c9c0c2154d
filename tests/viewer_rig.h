// A viewer on the scripted platform (see app_rig.h): a topic base of chosen
// lines, or a whole database, with distinct colours and messages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app_rig.h"
#include "viewer/viewer.h"

namespace zem::testing {

// The two ordinary keys the viewer acts on.
inline const Key kEsc = parse_key("Esc");
inline const Key kEnter = parse_key("Enter");

namespace attr {
inline constexpr int MAIN = 0x1F, TMAIN = 0x17, KEY = 0x1E, KEYH = 0x4F, MAINBL = 0x9F, DESK = 0x30,
                     HINT = 0x3E, DESKBL = 0xB4, SHADOW = 0x08, WHELP = 0x70, THELP = 0x71;
}

// A line of the topic base: the text filled with spaces to 78 characters.
inline std::string linerec(std::string text) {
  text.resize(kLineRecLength, ' ');
  return text;
}

// Lines "LINE 1" .. "LINE n".
inline std::vector<std::string> numbered(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("LINE " + std::to_string(i));
  return v;
}

struct ViewerRig : AppRig {
  ViewerRig() {
    Config& c = app.config;
    c.settings.SOUND = 0;
    c.msgtab[5] = "Topic:";
    c.msgtab[9] = "Saving";
    c.msgtab[10] = "Level";
    c.msgtab[11] = "F1 Help";
    c.msgtab[12] = "Esc Back";
    c.msgtab[13] = "Printer";
    c.msgtab[14] = "Not ready";
    c.helptab[1] = "Arrows move";
    c.helpw = 11;
    ColorSet& a = c.colors;
    a.A_MAIN = attr::MAIN;
    a.A_TMAIN = attr::TMAIN;
    a.A_KEY = attr::KEY;
    a.A_KEYH = attr::KEYH;
    a.A_MAINBL = attr::MAINBL;
    a.A_DESK = attr::DESK;
    a.A_HINT = attr::HINT;
    a.A_DESKBL = attr::DESKBL;
    a.A_SHADOW = attr::SHADOW;
    a.A_WHELP = attr::WHELP;
    a.A_THELP = attr::THELP;
  }

  // Puts these lines in the topic base (records 1..n).
  void topicbase(const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    for (const auto& l : lines) {
      const std::string rec = linerec(l);
      bytes.insert(bytes.end(), rec.begin(), rec.end());
    }
    app.db.files[kTopicBase] = std::make_unique<RecordFile>(std::move(bytes), kLineRecLength);
  }

  // Opens a topic as the search would; the keys must end the key loop.
  void open(std::int32_t first, std::int16_t count, const std::string& key = "KEY") {
    opentopic(app, TopicRef{first, count}, key);
  }

  int sellink() const { return app.history.at(app.view.level).sellink; }
};

}  // namespace zem::testing
