// The program-wide state of one run: everything a topic needs (Session),
// plus the query turn and what start-up found. A test builds one on the
// scripted platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "query/query_state.h"
#include "viewer/session.h"

namespace zem {

struct App : Session {
  explicit App(Platform& p) : Session(p) {}

  QueryState query;
  std::int16_t startrow = 1;
  std::string fatalmsg;
  std::string fatal_detail;  // which file was missing or wrong (for standard error)
  // Where ZEM.CFG is looked for after the current directory (empty: nowhere
  // else); main() takes it from the environment (user_config_dir).
  std::filesystem::path config_dir;
};

}  // namespace zem
