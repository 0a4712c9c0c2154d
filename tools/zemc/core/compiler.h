// Turns a parsed help source into database content: topic lines laid out
// in source order, phrases pointing at their topics, the vocabulary made of
// every phrase word and the extra words. Finds what would make a broken or
// unusable database (errors) and what would make a topic unreachable or a
// link dead (warnings).
#pragma once

#include <vector>

#include "query/db_writer.h"
#include "source.h"

namespace zemc {

struct CompileResult {
  zem::DatabaseContent content;
  zem::Database keys;  // the content's key files as written (zem::key_files)
  std::vector<Diagnostic> errors;
  std::vector<Diagnostic> warnings;
};

// A source given as a temporary lends its lines to the result rather than
// having them copied (a base of every manual page has millions).
CompileResult compile(HelpSource source);

}  // namespace zemc
