// zem --setup: what it runs and where it writes. The base of the whole
// machine is made by zemc (import-system), found beside zem's own program,
// else on PATH: zem itself links none of the importers, so it stays small
// and quick to start. The base and the formatter's output kept for the
// next refresh go into $XDG_DATA_HOME/zem/ (default ~/.local/share/zem/);
// a ZEM.CFG naming the base is written into $XDG_CONFIG_HOME/zem/ when the
// user has none there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zem {

struct SetupPlan {
  std::filesystem::path data_dir;  // $XDG_DATA_HOME/zem
  std::filesystem::path base;      // data_dir/SYSTEM
  std::filesystem::path config;    // $XDG_CONFIG_HOME/zem/ZEM.CFG
  std::vector<std::string> argv;   // the zemc run that makes or refreshes the base
};

// The environment's values (nullptr when unset) and the zemc found.
SetupPlan setup_plan(const std::filesystem::path& zemc, const char* xdg_data_home, const char* xdg_config_home,
                     const char* home);

// zemc beside `self` (zem's own program), else the first on `path_env`.
std::optional<std::filesystem::path> find_zemc(const std::filesystem::path& self, const char* path_env);

// The line added to the notice of a missing ZEM.CFG.
inline constexpr std::string_view kSetupHint = "To make one for the manuals of this machine, run: zem --setup";

}  // namespace zem
