// The screen's height and the page's. The screen has 25 rows and a page 20
// lines; with today's keys (KEYS=1) the screen takes the terminal's whole
// height instead (never less than 25 rows), the page what the topic window
// leaves room for, and a resize lays the screen out again.
#pragma once

#include "viewer/session.h"

namespace zem {

// The rows the screen should have now.
int wanted_rows(Session& app);
// Gives the screen `rows` rows (see set_rows in screen/screen_kit.h) and
// the page the height they leave room for.
void set_screen_rows(Session& app, int rows);
// A topic on the screen: when the screen should have other rows than it
// has, the topic window is drawn again for the new height. The line at the
// top of the window stays there, unless the taller page would then run
// past the topic's end: then it shows the topic's last lines. True when
// the screen was drawn again.
bool refit_topic(Session& app);

}  // namespace zem
