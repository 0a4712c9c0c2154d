// Questions to the terminfo database about a terminal type, asked without
// starting a screen (so nothing is written to the terminal).
#pragma once

#include <string>

#include "platform/colors.h"

namespace zem {

// Why a terminal type cannot serve (empty when it can): unknown to
// terminfo, a hardcopy terminal, or one that cannot position the cursor.
std::string check_terminal(const std::string& term, int fd);
// How the terminal type shows colours.
ColorDepth terminal_color_depth(const std::string& term, int fd);

}  // namespace zem
