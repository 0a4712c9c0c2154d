// The query screen: the window that names the help base and its phrase
// count, above the input box where the question is typed.
#pragma once

#include <string>

#include "app/app.h"

namespace zem {

// Draws the query screen on the rows the screen should have now (the
// terminal's height with today's keys, else 25).
void query_screen(App& app);
// The input box, the screen's last three rows, framed and empty, with
// `title` in its upper border.
void input_box(App& app, std::string title);

}  // namespace zem
