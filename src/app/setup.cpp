// Where zem --setup writes and what it runs; see setup.h.
#include "app/setup.h"

#include <unistd.h>

#include "config/loadcfg.h"

namespace zem {

namespace fs = std::filesystem;

namespace {

bool executable(const fs::path& p) {
  std::error_code ec;
  // The error_code overload makes a path that is not there yield false instead of throwing. The
  // file test is needed too, since X_OK also succeeds on a directory that may be searched.
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

SetupPlan setup_plan(const fs::path& zemc, const char* xdg_data_home, const char* xdg_config_home, const char* home) {
  SetupPlan plan;
  // A variable set to an empty string counts as unset.
  if (xdg_data_home && *xdg_data_home)
    plan.data_dir = fs::path(xdg_data_home) / "zem";
  else
    plan.data_dir = fs::path(home ? home : "") / ".local" / "share" / "zem";
  plan.base = plan.data_dir / "SYSTEM";
  plan.config = user_config_dir(xdg_config_home, home) / "ZEM.CFG";
  plan.argv = {zemc.string(),      "import-system", "--cache", (plan.data_dir / "rendered").string(),
               "--config",         plan.config.string(), "-o", plan.base.string()};
  return plan;
}

std::optional<fs::path> find_zemc(const fs::path& self, const char* path_env) {
  if (!self.empty())
    if (const auto beside = self.parent_path() / "zemc"; executable(beside)) return beside;
  const std::string path = path_env ? path_env : "";
  std::size_t start = 0;
  // The <= lets an empty last entry be tried: for "/a:" the second pass starts at 3, the string's
  // size, and looks in the current directory. After it start is 4 and the loop ends.
  while (start <= path.size()) {
    auto end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const fs::path dir = end > start ? fs::path(path.substr(start, end - start)) : fs::path(".");
    if (executable(dir / "zemc")) return dir / "zemc";
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace zem
