// Start-up, the data-file set and the two ways out.
#pragma once

#include <string_view>

#include "query/app.h"

namespace zem {

// Runs the program: reads the command tail, the configuration and the
// database, runs the main cycle and ends. Returns the exit status: 0 after
// the normal exit, 2 after a start-up failure.
int startup(App& app, std::string_view command_tail);

}  // namespace zem
