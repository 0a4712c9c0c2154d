// zemc import-system: one help base of everything this machine documents:
// the manual pages of sections 1, 5, 7 and 8 and every Info manual, with
// one index listing them (pages by section, manuals by title). A page's
// SEE ALSO links to pages, a manual's references to nodes of any manual,
// and a page to the Info node of the same program where a manual has one.
// Page names and descriptions take their phrases first, then the manuals.
// With a cache directory, pages whose files are unchanged since the last
// import are not formatted again. With a configuration file named, a
// ZEM.CFG opening the base by its full path is written there when there is
// none (an existing one is never touched).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zemc {

struct SystemImportOptions {
  std::string output;
  std::string cache_dir;  // empty: every page is formatted
  std::string config;     // empty: no user configuration written
  std::vector<std::string> excludes;  // globs on page names
  int jobs = 0;
};

// progress(done, total) counts pages and manuals.
int import_system(const SystemImportOptions& options, std::ostream& err,
                  const std::function<void(std::size_t, std::size_t)>& progress = {});

// argv[1] is "import-system"; --help shows zemc's `usage`.
int import_system_command(int argc, char** argv, void (*usage)(std::ostream&));

}  // namespace zemc
