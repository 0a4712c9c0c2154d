// A viewer on the scripted platform: a topic base of chosen lines, distinct
// colours and messages, and a display that keeps every screen it was shown,
// so a test can see what stood on the terminal while the program waited.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scripted.h"
#include "query/app.h"
#include "query/db_writer.h"
#include "temp_dir.h"
#include "viewer/viewer.h"

namespace zem::testing {

class RecordingDisplay : public ScriptedDisplay {
 public:
  void present(const TextScreen& screen) override {
    ScriptedDisplay::present(screen);
    history.push_back(screen);
  }
  std::vector<TextScreen> history;
};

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

// Files the viewer writes or reads by name live in a fresh directory.
struct ViewerRig {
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

  // Writes a whole help database into the directory and opens it; the
  // topic base then comes from content.lines.
  void database(DatabaseContent content) {
    for (auto& line : content.lines) line = linerec(line);
    const std::string why = write_database(dir / "HELP", content);
    if (!why.empty()) throw std::runtime_error(why);
    for (int n = kAx1; n <= kTopicBase; ++n) {
      const std::size_t len = n == kTopicBase ? kLineRecLength : kKeyRecLength;
      auto file = machine.files.open_records("HELP" + std::string(kExtensions[static_cast<std::size_t>(n)]), len);
      if (!file) throw std::runtime_error("cannot open the written database");
      if (n != kTopicBase)
        app.db.reccount[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(file->size_bytes() / len);
      app.db.files[static_cast<std::size_t>(n)] = std::move(file);
    }
  }

  // Opens a topic as the search would; the keys must end the key loop.
  void open(std::int32_t first, std::int16_t count, const std::string& key = "KEY") {
    opentopic(app, TopicRef{first, count}, key);
  }

  const TextScreen& screen() const { return app.kit.screen; }
  int sellink() const { return app.history.at(app.view.level).sellink; }
  ScriptedKeyboard& keys() { return machine.keyboard; }

  TempDir dir;
  ScriptedPlatform machine{dir.path()};
  RecordingDisplay display;
  Platform platform{display,        machine.keyboard, machine.clock, machine.speaker,
                    machine.printer, machine.shell,    machine.files};
  App app{platform};
};

}  // namespace zem::testing
