// The imported pages: the files found, read and formatted in parallel,
// files that are one page under several names (links, .so stubs) made one
// page, and each formatted page taken apart into topic lines, its NAME
// line and its SEE ALSO references.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "man_find.h"
#include "man_text.h"
#include "render_cache.h"

namespace zemc {

struct ManPage {
  std::string name;     // the page's own name (cp)
  std::string section;  // 1, 8, 1ssl ...
  int rank = 0;         // of its section; earlier wins
  std::filesystem::path file;
  std::filesystem::path real;      // the file itself, links resolved (empty: not known)
  std::vector<std::string> names;  // name first, then the other names it goes by
  std::vector<std::string> lines;  // topic lines
  std::string description;         // the one-line description of its NAME section
  std::vector<Reference> refs;     // in its SEE ALSO section
  std::size_t unknown = 0;         // characters shown as '?'
  // How much less (or more) the page counts than others in the ranking by
  // text, -1 .. 1; 0 neutral.
  double prior = 0;
};

struct CollectResult {
  std::vector<ManPage> pages;  // sorted by rank, then name
  std::size_t formatted = 0;   // pages the formatter ran for (the others came from the cache)
  std::vector<std::string> warnings;
};

// progress(done, total) counts files. With a cache, a page whose file is
// as it was when the cache kept its lines is not formatted again, and what
// is formatted is kept as topic lines (so a kept page costs one read).
CollectResult collect_pages(const std::vector<ManFile>& files, int jobs,
                            const std::function<void(std::size_t, std::size_t)>& progress,
                            RenderCache* cache = nullptr);

}  // namespace zemc
