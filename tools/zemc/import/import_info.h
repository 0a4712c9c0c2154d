// zemc import-info: a help base of the Info manuals installed here. Each
// node is a topic, reached by its name and by the manual's index entries
// that point at it; menus, cross references and the Up, Prev and Next
// pointers are links; an index of the manuals by title is the default
// topic. A ZEM.CFG opening the base is written beside it.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "info_manuals.h"

namespace zemc {

struct InfoImportOptions {
  std::vector<std::string> manuals;  // names or files; empty: every manual installed
  std::string output;
  bool verbose = false;
};

// Exit status as for import-man: 0 written, 1 nothing to import, 2 the base
// cannot be written.
int import_info(const InfoImportOptions& options, std::ostream& err);

// Reads the manuals, telling on err what was skipped or cut.
std::vector<InfoManual> load_info_manuals(const std::vector<InfoManualFile>& files, std::ostream& err);

// The built-in synonyms (word -> replacement, upper case).
std::map<std::string, std::string> builtin_synonym_map();

// argv[1] is "import-info"; --help shows zemc's `usage`.
int import_info_command(int argc, char** argv, void (*usage)(std::ostream&));

}  // namespace zemc
