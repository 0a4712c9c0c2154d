// A whole session on the scripted machine: a help base of any bytes (see
// base_files.h), then keys, one per byte (see key_for). The main cycle
// runs until the keys run out or the user leaves. After every key the
// screen stack must hold what the levels of the history saved: the screen
// found at start, one screen per level beyond the first, and at most one
// more for a window that waits for a key (help, picture, printer notice).
// A screen left behind would grow this with every round trip.
#include <array>
#include <cstdlib>

#include "app/ending.h"
#include "app/maincycle.h"
#include "app/openbase.h"
#include "base_files.h"
#include "rig.h"

namespace {

using namespace zem;

// A byte as a key: the keys of the viewer and the prompt first, then
// Enter and Esc, then what the byte is.
Key key_for(std::uint8_t b) {
  constexpr std::array kExtended = {"Up",   "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End",
                                    "F1",   "F2",   "F3",   "F4",    "M-p",  "M-f",  "Del",  "Ins"};
  if (b < kExtended.size()) return parse_key(kExtended[b]);
  if (b == 16 || b >= 127) return Key::named(KeyCode::kEnter);
  if (b == 17) return Key::named(KeyCode::kEsc);
  if (b == 18) return Key::named(KeyCode::kBackspace);
  if (b < 32) return Key::named(KeyCode::kEnter);
  return Key::text(b);
}

// The keyboard of the session, which checks the stack at every key.
class Watch : public Keyboard {
 public:
  Watch(ScriptedKeyboard& keys, const App*& app) : keys_(keys), app_(app) {}
  Input read_input(bool wait) override {
    if (app_) {
      const int base = std::max<int>(app_->view.level, 1);
      const int extra = app_->kit.stack.depth - base;
      if (extra < 0 || extra > 1) std::abort();
    }
    return keys_.read_input(wait);
  }
  void flush() override { keys_.flush(); }
  void set_mouse(bool on) override { keys_.set_mouse(on); }

 private:
  ScriptedKeyboard& keys_;
  const App*& app_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto rest = fuzz::write_base(fuzz::pieces(fuzz::as_text(data, size)));
  ScriptedPlatform machine(fuzz::scratch().path());
  const App* watched = nullptr;
  Watch keyboard(machine.keyboard, watched);
  Platform platform{machine.display, keyboard,      machine.clock, machine.speaker,
                    machine.printer, machine.shell, machine.files};
  App app(platform);
  Config& c = app.config;
  for (int m = 1; m <= Config::kMessages; ++m) c.msgtab[static_cast<std::size_t>(m)] = "M" + std::to_string(m);
  c.helptab[1] = "Help";
  c.helpw = 4;
  c.settings.SOUND = 0;
  c.settings.DB = "DB";
  if (openbase(app)) return 0;
  const std::string_view keys = rest.empty() ? std::string_view("\x10\x10\x11\x11\x11") : rest.front();
  for (const char k : keys.substr(0, 4096)) machine.keyboard.key(key_for(static_cast<std::uint8_t>(k)));
  watched = &app;
  try {
    maincycle(app);
    cleanend(app);
  } catch (const ScriptExhausted&) {
  }
  return 0;
}
