// The checker: what makes a help database misbehave, found with the same
// searches zem runs, so that "cannot be found" means exactly that.
#pragma once

#include <string>
#include <vector>

#include "database_files.h"

namespace zemc {

// One finding per entry, each naming the file and the record or line.
std::vector<std::string> check(const DatabaseFiles& db);

}  // namespace zemc
