// The key loop of the keys zem has always had; see classic_keys.h. The loop
// only leaves a request (follow, back) for the main cycle.
#include "viewer/classic_keys.h"

#include "config/help_window.h"
#include "platform/key_map.h"
#include "platform/scan_codes.h"
#include "screen/services.h"
#include "viewer/moves.h"
#include "viewer/page.h"
#include "viewer/page_mouse.h"
#include "viewer/topic_output.h"

namespace zem {

namespace {

// What a key does; true when the key loop is done.
using Action = bool (*)(Session&);

bool back(Session& app) {
  app.view.backrq = true;
  return true;
}
bool print(Session& app) {
  printtop(app);
  return false;
}
bool save(Session& app) {
  savetop(app);
  return false;
}
template <int Step>
bool select(Session& app) {
  moveselection(app, Step);
  return false;
}
template <int Scan>
bool scroll(Session& app) {
  scrollkey(app, Scan);
  return false;
}

const KeyMap<Action>& keys() {
  static const KeyMap<Action> table = {
      {"Enter", request_follow},
      {"Esc", back},
      {"Down", scroll<scan::kDown>},
      {"Up", scroll<scan::kUp>},
      {"PgDn", scroll<scan::kPgDn>},
      {"PgUp", scroll<scan::kPgUp>},
      {"Home", scroll<scan::kHome>},
      {"End", scroll<scan::kEnd>},
      {"F3", print},
      {"M-p", print},
      {"F4", save},
      {"M-f", save},
      {"Right", select<+1>},
      {"Left", select<-1>},
  };
  return table;
}

}  // namespace

void viewkeys_classic(Session& app) {
  for (;;) {
    const Input in = getinput(app.platform, app.kit.screen);
    if (in.mouse) {
      if (pagemouse(app, *in.mouse)) return;
      continue;
    }
    if (const Action* act = keys().find(in.key)) {
      if ((*act)(app)) return;
    } else {
      helpwin(app.platform, app.kit, app.config);
    }
    // The scroll marks are drawn again after every extended key.
    if (scan_code(in.key) != 0) scrollmk(app);
  }
}

}  // namespace zem
