// The key loop of a topic with today's keys (setting KEYS=1): Tab and
// Shift+Tab between links (on to the next or previous page), Space/PgDn and
// b/PgUp by pages, g/Home and G/End to the ends, Down and Up by lines,
// Enter follows, Backspace or Esc goes back a level and q straight back to
// the prompt, / searches the topic's text and n/N step through the matches,
// ? or F1 shows the help window. Keys without a meaning do nothing.
#pragma once

#include "viewer/session.h"

namespace zem {

void viewkeys_today(Session& app);
// Serves q: every level closes, the screens they saved are released in
// order (without the closing sweep: nothing is shown of them), and the
// prompt keeps the question.
void quit_levels(Session& app);

}  // namespace zem
