// The program-wide state of one run: everything a topic needs (Session),
// plus the query turn and what start-up found. A test builds one on the
// scripted platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "query/query_state.h"
#include "viewer/session.h"

namespace zem {

struct App : Session {
  explicit App(Platform& p) : Session(p) {}

  QueryState query;
  std::int16_t startrow = 1;
  std::string fatalmsg;
  std::string fatal_detail;  // which file was missing or wrong (for standard error)
  // The database name as typed on the command line (empty when it came
  // from ZEM.CFG): its directories are found in the case they were typed,
  // though the name shown is upper-cased.
  std::string db_name_typed;
  // Told what start-up passed over but the user should know (a default-
  // phrase file that cannot be read); main() sends it to standard error.
  std::function<void(const std::string&)> warn = [](const std::string&) {};
  // Where ZEM.CFG is looked for after the current directory (empty: nowhere
  // else); main() takes it from the environment (user_config_dir).
  std::filesystem::path config_dir;
  // With today's keys (KEYS=1): the file that keeps the questions asked
  // (empty: none is kept; main() takes it from the environment with
  // history_path), and those questions, the oldest first, once read.
  std::filesystem::path history_file;
  std::vector<std::string> asked;
  bool asked_read = false;
};

}  // namespace zem
