// zem itself on a pseudo-terminal: its ZEM.CFG and how it is started in a
// test's directory.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "../temp_dir.h"
#include "pty_screen.h"

namespace zem::e2e {

// Messages "M1".."M15" but for those given, ten help lines, then the
// settings (each line ended by CR LF).
inline std::string zem_cfg(const std::map<int, std::string>& messages, std::string_view settings) {
  std::string t;
  for (int i = 1; i <= 15; ++i) {
    const auto m = messages.find(i);
    t += "\"" + (m == messages.end() ? "M" + std::to_string(i) : m->second) + "\"\r\n";
  }
  for (int i = 1; i <= 10; ++i) t += "\"help\"\r\n";
  return t + std::string(settings);
}

// zem on the database `name` in `dir`, away from the user's own settings.
inline SpawnOptions zem_in(const zem::testing::TempDir& dir, std::string name) {
  SpawnOptions o;
  o.argv = {ZEM_BINARY, std::move(name)};
  o.cwd = dir.path().string();
  o.env = {{"XDG_CONFIG_HOME", (dir / "nowhere").string()}};
  return o;
}

// From the prompt: Esc shows the farewell (message 8 left as "M8"), and a
// key then ends zem.
inline void leave(PtyScreen& t) {
  t.send("\x1b");
  ASSERT_TRUE(t.wait_text("M8")) << t.screen_text();
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace zem::e2e
