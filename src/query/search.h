// The search state and the two binary searches over the sorted key files.
// The probe sequence is behaviour: with duplicate or unsorted keys it
// decides which record is found, so it is kept exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "query/database.h"

namespace zem {

struct SearchState {
  std::array<std::string, 27> candtab;  // candidates in slots 1..candn
  std::int16_t candn = 0;
  std::int16_t keyfile = 0;  // 1..6
  std::int16_t found = 0;
  KeyRec keybuf;             // the record read last
  std::string keytext;       // its key text without trailing spaces
};

// Record numbers read, in order (tests watch the probe sequence through it).
using ProbeLog = std::vector<std::int64_t>;

// Tries candtab[1..candn] against file keyfile, first hit wins. Sets found,
// keybuf and keytext. Opens nothing: the caller opens the topic of a hit in
// a phrase index. A file with no records reports no hit and reads nothing.
bool keyfind(SearchState& search, const Database& db, ProbeLog* log = nullptr);
// Looks one word up in the synonym list (file 6), by the first 20 bytes.
bool synfind(SearchState& search, const Database& db, std::string_view word, ProbeLog* log = nullptr);

}  // namespace zem
