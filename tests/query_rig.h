// A query turn on the scripted platform: a help database written to a
// temporary directory and opened, distinct colours and messages, and a
// display that keeps every screen it was shown (also the quick ones of a
// long search), so a test sees what stood on the terminal and when.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scripted.h"
#include "query/app.h"
#include "query/db_writer.h"
#include "query/search.h"
#include "screen/rounding.h"
#include "temp_dir.h"

namespace zem::testing {

class FilmDisplay : public ScriptedDisplay {
 public:
  void present(const TextScreen& screen) override {
    ScriptedDisplay::present(screen);
    frames.push_back(screen);
    waits.push_back(screen);
  }
  void present_soon(const TextScreen& screen) override {
    ScriptedDisplay::present_soon(screen);
    frames.push_back(screen);
  }
  std::vector<TextScreen> frames;  // every presentation
  std::vector<TextScreen> waits;   // what was shown while a key or tick was awaited
};

namespace qattr {
inline constexpr int MAIN = 0x1F, TREV = 0x70, DESK = 0x30, DESKBL = 0xB4, TDESK = 0x3F, DESKR = 0x4E,
                     HINT = 0x3E, TMAIN = 0x17, KEY = 0x1E, KEYH = 0x4F, WHELP = 0x2F, THELP = 0x2E,
                     SHADOW = 0x08;
// The input field's colours (F_TDESK on B_TDESK).
inline constexpr int F_TDESK = 15, B_TDESK = 3;
}  // namespace qattr

// A phrase entry of topic (first, count).
inline PhraseEntry phrase(std::string key, std::int32_t first, std::int16_t count = 1) {
  return PhraseEntry{std::move(key), TopicRef{first, count}};
}

struct QueryRig {
  QueryRig() : machine(dir.path()) {
    Config& c = app.config;
    c.settings.SOUND = 0;
    c.settings.TITLE = "Help";
    c.settings.F_TDESK = qattr::F_TDESK;
    c.settings.B_TDESK = qattr::B_TDESK;
    c.msgtab[1] = "Ask";
    c.msgtab[2] = "No answer found";
    c.msgtab[5] = "Topic:";
    c.msgtab[6] = "Base ";
    c.msgtab[7] = "Phrases ";
    c.msgtab[10] = "Level";
    c.msgtab[11] = "F1 Help";
    c.msgtab[12] = "Esc Quit";
    c.helptab[1] = "Type a question";
    c.helpw = 15;
    ColorSet& a = c.colors;
    a.A_MAIN = qattr::MAIN;
    a.A_TREV = qattr::TREV;
    a.A_DESK = qattr::DESK;
    a.A_DESKBL = qattr::DESKBL;
    a.A_TDESK = qattr::TDESK;
    a.A_DESKR = qattr::DESKR;
    a.A_HINT = qattr::HINT;
    a.A_TMAIN = qattr::TMAIN;
    a.A_KEY = qattr::KEY;
    a.A_KEYH = qattr::KEYH;
    a.A_WHELP = qattr::WHELP;
    a.A_THELP = qattr::THELP;
    a.A_SHADOW = qattr::SHADOW;
  }

  // Writes the database as HELP.* and opens it as start-up would.
  void database(const DatabaseContent& content, WriteOptions options = {}) {
    ASSERT_EQ(write_database(dir / "HELP", content, options), "");
    Database& db = app.db;
    db.basename = "HELP";
    db.defphrase = content.defphrase.value_or("");
    for (int n = 1; n <= 7; ++n) {
      const std::size_t reclen = n == kTopicBase ? kLineRecLength : kKeyRecLength;
      db.files[static_cast<std::size_t>(n)] =
          machine.files.open_records("HELP" + std::string(kExtensions[static_cast<std::size_t>(n)]), reclen);
      ASSERT_NE(db.file(n), nullptr) << n;
      if (n <= 6)
        db.reccount[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(
            round_half_even(static_cast<double>(db.file(n)->size_bytes()) / kKeyRecLength));
    }
    db.phrasen = static_cast<std::int16_t>(db.reccount[1] + db.reccount[2] + db.reccount[3] + db.reccount[4]);
    index_keys(db);
  }

  const TextScreen& screen() const { return app.kit.screen; }
  ScriptedKeyboard& keys() { return machine.keyboard; }

  TempDir dir;
  ScriptedPlatform machine;
  FilmDisplay display;
  Platform platform{display,         machine.keyboard, machine.clock, machine.speaker,
                    machine.printer, machine.shell,    machine.files};
  App app{platform};
};

}  // namespace zem::testing
