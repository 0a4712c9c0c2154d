// A database of any bytes: the input cut into the seven files, the
// default-phrase file and a question; opened, searched, and a found topic
// shown and paged through.
#include <sstream>

#include "app/openbase.h"
#include "base_files.h"
#include "query/database.h"
#include "query/search.h"
#include "rig.h"
#include "viewer/viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  const auto parts = fuzz::pieces(fuzz::as_text(data, size));
  const auto rest = fuzz::write_base(parts);

  fuzz::Rig rig;
  App& app = rig.app;
  app.config.settings.DB = "DB.X";
  if (openbase(app)) return 0;

  std::vector<std::string> words;
  std::istringstream question(rest.empty() ? std::string("HELP ME") : std::string(rest[0]));
  for (std::string w; question >> w && words.size() < 26;) words.push_back(w);
  SearchState& s = app.search;
  for (const std::string& w : words) synfind(s, app.db, w);

  s.candn = static_cast<std::int16_t>(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) s.candtab[i + 1] = words[i];
  for (std::int16_t f = kAx1; f <= kWordList; ++f) {
    s.keyfile = f;
    ProbeLog log;
    keyfind(s, app.db, &log);
    if (keyfind(s, app.db) && f <= kAx4) {
      ScriptedKeyboard& k = rig.machine.keyboard;
      for (const char* key : {"PgDn", "End", "Up", "PgUp", "Home", "Down", "Right", "Left"}) k.key(key);
      k.key("Esc");
      try {
        opentopic(app, s.keybuf.topic(), s.keytext);
      } catch (const ScriptExhausted&) {
      }
      app.view.level = 0;
    }
  }
  return 0;
}
