// Turns a parsed help source into database content: topic lines laid out
// in source order, phrases pointing at their topics, the vocabulary made of
// every phrase word and the extra words. Finds what would make a broken or
// unusable database (errors) and what would make a topic unreachable or a
// link dead (warnings).
#pragma once

#include <functional>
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

// Called, on a thread of its own, with the content whole but for its text
// index, and its key files, while the index is made (so the files that
// need no index can be written meanwhile); not called when the source has
// errors.
using ContentReady = std::function<void(const zem::DatabaseContent&, const zem::Database& keys)>;

// A source given as a temporary lends its lines to the result rather than
// having them copied (a base of every manual page has millions).
CompileResult compile(HelpSource source, const ContentReady& meanwhile = {});

}  // namespace zemc
