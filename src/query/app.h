// The program-wide state of one run, grouped by concern. Functions of the
// query engine, the viewer and the configuration take the App (or the parts
// they use); a test builds one on the scripted platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "config/config.h"
#include "platform/platform.h"
#include "query/database.h"
#include "query/query_state.h"
#include "query/search.h"
#include "screen/screen_kit.h"
#include "viewer/view_state.h"

namespace zem {

struct App {
  explicit App(Platform& p) : platform(p) {}

  Platform& platform;
  Config config;
  Database db;
  SearchState search;
  QueryState query;
  ViewState view;
  History history;
  LinkTab links;
  PageText page;
  ScreenKit kit;
  std::int16_t startrow = 1;
  std::string fatalmsg;
  std::string fatal_detail;  // which file was missing or wrong (for standard error)
  // Where ZEM.CFG is looked for after the current directory (empty: nowhere
  // else); main() takes it from the environment (user_config_dir).
  std::filesystem::path config_dir;
};

}  // namespace zem
