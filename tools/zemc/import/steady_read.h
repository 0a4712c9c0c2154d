// Reading files that may be rewritten while they are read (a package
// upgraded during an import): a read is taken only when every file it
// looked at is, once it is done, as it was before it was read, so what is
// imported is all the old text or all the new, never a mix.
#pragma once

#include <functional>
#include <vector>

#include "info_manuals.h"

namespace zemc {

// Calls read(stamps), which stamps each file before it reads it, until
// every file stamped is unchanged once read returns; `stamps` then holds
// the stamps of that read. False when each of `tries` reads saw a change:
// a file that keeps changing is left out rather than taken half-written.
bool read_steady(const std::function<void(std::vector<FileStamp>& stamps)>& read, std::vector<FileStamp>& stamps,
                 int tries = 3);

}  // namespace zemc
