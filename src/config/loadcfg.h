// Reads ZEM.CFG: 15 message lines, 10 help lines, then KEY=value settings.
// The file is looked for in the current directory, then in the directories
// the caller names (the database's, the user's configuration directory);
// the caller reads the environment for those (user_config_dir) so that
// tests choose them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/dos_files.h"

namespace zem {

inline constexpr std::string_view kConfigName = "ZEM.CFG";

struct CfgLoad {
  enum class Status {
    kLoaded,      // the whole file was read
    kMissing,     // no ZEM.CFG in any of the places
    kUnreadable,  // a ZEM.CFG that cannot be read (why says why)
    kTooLarge,    // a ZEM.CFG over 1 MiB, refused unread
    kBadText,     // a text line under two characters, or the file ended inside the text lines
    kBadSetting,  // a setting line without "=", with an unknown key or a refused value (CFGERR)
  };
  Status status = Status::kLoaded;
  std::string file;  // the file read
  int line = 0;      // the line at fault, from 1 (0: the file as a whole)
  std::string why;   // what is wrong there

  bool cfgerr() const { return status == Status::kBadSetting; }
};

// $XDG_CONFIG_HOME/zem, else $HOME/.config/zem; empty when neither is set.
// Takes the variables' values (null when unset).
std::filesystem::path user_config_dir(const char* xdg_config_home, const char* home);

// Fills the messages, help lines and settings of `config`. The settings
// keep their values where the file sets nothing; a DB already set (from the
// command line) is never replaced. On a bad setting line the settings
// before it stay applied and the lines after it are not read.
// `elsewhere`: the directories tried after the current one, in order.
CfgLoad loadcfg(Config& config, const DosFiles& files, const std::vector<std::filesystem::path>& elsewhere);

}  // namespace zem
