// zemc import-man: a complete help base from the manual pages installed on
// the machine. Each page becomes a topic (formatted at 78 columns, code
// page 437), reached by its names and by key phrases of its one-line
// description; SEE ALSO references to pages in the base become links, and
// an index of every page is the default topic. A ZEM.CFG opening the base
// is written beside it.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "man_find.h"

namespace zemc {

struct ImportOptions {
  ManFindOptions find;
  int jobs = 0;                            // formatter runs at once; 0: one per core
  std::vector<std::string> synonym_files;  // extend or override the built-in synonyms
  std::vector<std::string> task_files;     // add to the built-in tasks
  bool verbose = false;                    // also tell which phrases and synonyms were dropped
  bool info = true;                        // index each page by its program's Info index entries
  std::string output;                      // the base's name, as for zemc build
};

// Called after each batch of pages is formatted.
using ImportProgress = std::function<void(std::size_t done, std::size_t total)>;

// Exit status: 0 written (warnings on err), 1 no page could be imported or
// a synonym file has errors, 2 the man tools or the formatter are missing
// or the base cannot be written.
int import_man(const ImportOptions& options, std::ostream& err, const ImportProgress& progress = {});

// The built-in synonym list (zem-source form).
std::string_view builtin_man_synonyms();

}  // namespace zemc
