// Start-up, the data-file set and the two ways out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"

namespace zem {

// Why start-up could not go on.
struct StartupFailure {
  enum class Kind { kNoConfig, kConfigText, kConfigSetting, kMissingFile };
  Kind kind;
  std::string message;  // what the user is shown (a message of the file, or the console notice)
  std::string detail;   // which file or line was missing or wrong
};

// Start-up up to the main cycle, drawing nothing: the command tail, the
// start row, the configuration, the colour set, the database files.
std::optional<StartupFailure> prepare(App& app, std::string_view command_tail);

// Runs the program: reads the command tail, the configuration and the
// database, runs the main cycle and ends. Returns the exit status: 0 after
// the normal exit, 2 after a start-up failure.
int startup(App& app, std::string_view command_tail);

}  // namespace zem
