// A compact summary of the four phrase indexes that tells, for a sequence
// of words, whether it can be the start of a key, or a whole key, of a
// file. It only ever answers "no" when no record can match: a "maybe" is
// settled by the exact binary search, so what is found never changes;
// the summary only spares the search of candidates that cannot hit.
//
// A key is taken as the sequence of its space-separated pieces (empty ones
// included), and every prefix of that sequence and the whole of it are
// kept as 64-bit hashes. A candidate equals a key exactly when their piece
// sequences are equal, so an absent hash proves a miss.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "query/database.h"

namespace zem {

// An open-addressing set of 64-bit hashes.
class HashSet {
 public:
  void reserve(std::size_t n);
  void insert(std::uint64_t h);
  bool contains(std::uint64_t h) const {
    if (slots_.empty()) return false;
    h = h == 0 ? 1 : h;
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      if (slots_[i] == h) return true;
      if (slots_[i] == 0) return false;
    }
  }

 private:
  std::vector<std::uint64_t> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// Sequence hashing: a state starts at kSeqStart, takes one piece after the
// other, and is closed with seq_end when the sequence is complete.
inline constexpr std::uint64_t kSeqStart = 0x243F6A8885A308D3ULL;
std::uint64_t piece_hash(std::string_view piece);
std::uint64_t seq_step(std::uint64_t state, std::uint64_t piece);
std::uint64_t seq_end(std::uint64_t state);
// The state after every piece of `text` (split at each space).
std::uint64_t seq_text(std::uint64_t state, std::string_view text);

class PhraseIndex {
 public:
  // Summarises records 1..reccount(n) of files 1..4.
  explicit PhraseIndex(const Database& db);
  const HashSet& file(int n) const { return sets_[static_cast<std::size_t>(n)]; }

 private:
  std::array<HashSet, 5> sets_;  // [1..4]
};

}  // namespace zem
