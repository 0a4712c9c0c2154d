// The program's state on the scripted platform, its files in a fresh
// directory, and a display that keeps every screen it was shown (also the
// quick ones of long work), so a test sees what stood on the terminal and
// when. The query and viewer rigs add their colours and messages.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scripted.h"
#include "app/app.h"
#include "query/db_writer.h"
#include "app/openbase.h"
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

struct AppRig {
  AppRig() { machine.keyboard.on_resize = [this](int lines) { display.height = lines; }; }
  // Writes the database as HELP.* and opens it as start-up does.
  void database(const DatabaseContent& content, const WriteOptions& options = {}) {
    if (const std::string why = write_database(dir / "HELP", content, options); !why.empty())
      throw std::runtime_error("cannot write the database: " + why);
    app.config.settings.DB = "HELP";
    if (const auto failure = openbase(app)) throw std::runtime_error("cannot open the database: " + failure->detail);
  }

  const TextScreen& screen() const { return app.kit.screen; }
  ScriptedKeyboard& keys() { return machine.keyboard; }

  TempDir dir;
  ScriptedPlatform machine{dir.path()};
  FilmDisplay display;
  Platform platform{display,         machine.keyboard, machine.clock, machine.speaker,
                    machine.printer, machine.shell,    machine.files};
  App app{platform};
};

}  // namespace zem::testing
