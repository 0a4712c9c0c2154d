// The decompiler: a help source that builds the same database again, and
// the reasons when it cannot (duplicate keys, unsorted files, topics that
// overlap or share lines, texts the source format cannot express).
#pragma once

#include <string>
#include <vector>

#include "database_files.h"

namespace zemc {

struct DumpResult {
  std::string source;              // UTF-8 help source
  std::vector<std::string> notes;  // why a build of `source` would differ; empty when it would not
};

DumpResult dump(const DatabaseFiles& db);

// What `zemc build` writes for a source, file by file, for comparison:
// [1..7] the database files, [0] the default-phrase file (empty when none).
// Empty `error` when the source built.
struct BuiltFiles {
  std::array<std::string, 8> bytes;
  bool has_mk = false;
  std::string error;
};
BuiltFiles build_in_memory(const std::string& source_text);

}  // namespace zemc
