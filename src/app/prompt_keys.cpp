// The prompt's own keys; see prompt_keys.h.
#include "app/prompt_keys.h"

#include <vector>

#include "config/help_window.h"
#include "platform/key_map.h"

namespace zem {

namespace {

using Action = void (*)(App&);

// Only replaces askline; today_prompt then loops and hands it to the next edit as its starting
// text.
void recall(App& app) { app.query.askline = app.query.lastask; }
void help(App& app) { helpwin(app.platform, app.kit, app.config); }

const KeyMap<Action>& keys() {
  static const KeyMap<Action> table = {
      {"F2", recall},
      {"M-i", recall},
      {"F1", help},
      {"M-h", help},
  };
  return table;
}

}  // namespace

bool prompt_key(App& app, int code) {
  const Action* act = keys().find(key_of_scan(code));
  if (!act) return false;
  (*act)(app);
  return true;
}

std::span<const Key> prompt_ending_keys() {
  // Static because the returned span only points into this vector, and PromptField keeps that span
  // while the edit runs.
  static const std::vector<Key> ending = [] {
    std::vector<Key> k = keys().keys();
    // Not in the table, so prompt_key returns false for it.
    k.push_back(parse_key("C-F6"));
    return k;
  }();
  return ending;
}

}  // namespace zem
