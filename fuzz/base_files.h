// A help base from a fuzz input: its pieces (see scratch.h) are the seven
// files, then the default-phrase file, written as DB.* to the scratch
// directory; a file without a piece is removed. Returns the pieces that
// follow the base.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "query/database.h"
#include "scratch.h"

namespace zem::fuzz {

inline std::vector<std::string_view> write_base(const std::vector<std::string_view>& parts) {
  const Scratch& dir = scratch();
  for (std::size_t n = 1; n <= 7; ++n) {
    const std::string name = "DB" + std::string(kExtensions[n]);
    if (n <= parts.size())
      dir.write(name, parts[n - 1]);
    else
      dir.remove(name);
  }
  if (parts.size() > 7)
    dir.write("DB.MK", parts[7]);
  else
    dir.remove("DB.MK");
  dir.remove("DB.SUM");
  if (parts.size() <= 8) return {};
  return {parts.begin() + 8, parts.end()};
}

}  // namespace zem::fuzz
