// Moving the page and the selection of the current level: what the keys of
// either kind and the mouse share. Every move keeps the page inside the
// topic, and a page move puts the selection back on the page's first link.
#pragma once

#include <cstdint>

#include "viewer/session.h"

namespace zem {

// Shows the page from record `top`, the selection back on the first link.
void movepage(Session& app, std::int64_t top);
// The selection `step` links on (Right +1, Left -1), never past the ends.
void moveselection(Session& app, int step);
// Link n of the page becomes the selection.
void selectlink(Session& app, int n);
// Down, PgDn, Up, PgUp, Home and End as the viewer has always moved the
// page; false for any other scan code.
bool scrollkey(Session& app, int scan);
// Up to `lines` lines on (down) or back (negative), as far as the topic goes.
void scrolllines(Session& app, int lines);
// Enter, or a click on a link: the selected link is to be followed, if the
// page has one and a level is left for it. True when that request is left
// (the key loop then returns to the main cycle, which follows it).
bool request_follow(Session& app);
// The link of the page drawn at (row, col) of the screen, or 0.
int linkat(const Session& app, int row, int col);

}  // namespace zem
