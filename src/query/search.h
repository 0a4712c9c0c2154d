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

// Record r of a key file as the searches read it: a record wholly or partly
// outside the file reads as spaces where the file has no bytes.
KeyRec read_keyrec(const RecordFile& file, std::int64_t r);

// Builds the key sets of the phrase indexes (files 1..4) over their record
// counts, for a caller that looks up a great many single phrases (zemc
// check). zem does not: its combination search has summaries of its own,
// and a question makes only a few searches of any other kind. A search whose
// file has no matching key set runs every probe.
void index_keys(Database& db);

// Looks `candidate` up in file `keyfile` (1..6). Sets found, keybuf and
// keytext, and keyfile to the file searched; candtab and candn are left as
// they are. Opens nothing:
// the caller opens the topic of a hit in a phrase index. A file with no
// records reports no hit and reads nothing. A candidate that no key of the
// file equals (see index_keys) is passed over without reading, so keybuf
// and keytext hold the last record actually read; with a probe log it is
// searched in full.
bool keyfind(SearchState& search, const Database& db, std::string_view candidate, int keyfile,
             ProbeLog* log = nullptr);
// The same for candtab[1..candn] against file keyfile, first hit wins.
bool keyfind(SearchState& search, const Database& db, ProbeLog* log = nullptr);
// Looks one word up in the synonym list (file 6), by the first 20 bytes.
bool synfind(SearchState& search, const Database& db, std::string_view word, ProbeLog* log = nullptr);

}  // namespace zem
