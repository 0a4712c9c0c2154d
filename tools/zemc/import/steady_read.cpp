// See steady_read.h.
#include "steady_read.h"

#include <algorithm>

namespace zemc {

bool read_steady(const std::function<void(std::vector<FileStamp>& stamps)>& read, std::vector<FileStamp>& stamps,
                 int tries) {
  for (int attempt = 0; attempt < tries; ++attempt) {
    // Stamps left from a failed try would make the next check fail too.
    stamps.clear();
    read(stamps);
    // A read that stamps no file succeeds at once.
    if (std::all_of(stamps.begin(), stamps.end(), [](const FileStamp& s) { return stamp_of(s.path) == s; }))
      return true;
  }
  return false;
}

}  // namespace zemc
