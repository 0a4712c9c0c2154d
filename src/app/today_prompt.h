// The prompt with today's keys (setting KEYS=1): the line editor of a
// shell, the questions asked before under Up, Down and Ctrl+R, kept in the
// history file; only Esc, or Ctrl+D on an empty line, leaves the program.
#pragma once

#include "app/app.h"

namespace zem {

// Prompts until a question is asked (true) or the user leaves (false).
bool today_prompt(App& app);

}  // namespace zem
