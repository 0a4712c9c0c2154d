// zemc import-info: a help base of the Info manuals installed here. Each
// node is a topic, reached by its name and by the manual's index entries
// that point at it; menus, cross references and the Up, Prev and Next
// pointers are links; an index of the manuals by title is the default
// topic. A ZEM.CFG opening the base is written beside it.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "core/source.h"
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

// A topic of an import: its lines, and its phrases at the source file `file`.
Topic imported_topic(std::vector<std::string> lines, const std::vector<std::string>& phrases, std::uint32_t file);

// Compiles an imported source and puts the base in place (one build at a
// time), with a ZEM.CFG beside it unless one not written by an import is
// there. Returns 0, or 2 with the reason told on err.
int write_imported_base(HelpSource source, const std::string& output, std::ostream& err, bool verbose);

// Reads the manuals, telling on err what was skipped or cut.
// each(k) after the k-th.
std::vector<InfoManual> load_info_manuals(const std::vector<InfoManualFile>& files, std::ostream& err,
                                          const std::function<void(std::size_t)>& each = {});

// The built-in synonyms (word -> replacement, upper case).
std::map<std::string, std::string> builtin_synonym_map();

// argv[1] is "import-info"; --help shows zemc's `usage`.
int import_info_command(int argc, char** argv, void (*usage)(std::ostream&));

}  // namespace zemc
