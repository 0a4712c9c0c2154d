// A compact summary of the four phrase indexes that tells, for a sequence
// of words, whether it can be the start of a key, or a whole key, of a
// file. It only ever answers "no" when no record can match: a "maybe" is
// settled by the exact binary search, so what is found never changes;
// the summary only spares the search of candidates that cannot hit.
//
// A key is taken as the sequence of its space-separated pieces (empty ones
// included); its proper prefixes and the whole of it are kept as 64-bit
// hashes in bit filters. A candidate equals a key exactly when their piece
// sequences are equal, so a hash the filter lacks proves a miss. A
// candidate of n words has at least n pieces, so the words before its last
// one always form a proper prefix of any key it equals.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "query/database.h"
#include "query/key_set.h"
#include "query/query_state.h"

namespace zem {

// Sequence hashing: a state starts at kSeqStart, takes one piece (the
// bytes between two spaces) after the other, and is closed with seq_end
// when the sequence is complete.
inline constexpr std::uint64_t kSeqStart = 0x243F6A8885A308D3ULL;

constexpr std::uint64_t mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return x;
}
// A piece's bytes folded into one value (not yet mixed: seq_step mixes).
// Bytes go in 8 at a time, little-endian; the length closes the value.
inline constexpr std::uint64_t kPieceStart = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t piece_chunk(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 29);
}
constexpr std::uint64_t piece_close(std::uint64_t h, std::uint64_t tail, std::size_t length) {
  return (h ^ tail ^ (0xD1B54A32D192ED03ULL * (length + 1))) * 0x94D049BB133111EBULL;
}
inline std::uint64_t piece_value(std::string_view piece) {
  std::uint64_t h = kPieceStart;
  std::size_t i = 0;
  for (; i + 8 <= piece.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, piece.data() + i, 8);
    h = piece_chunk(h, w);
  }
  std::uint64_t w = 0;
  if (i < piece.size()) std::memcpy(&w, piece.data() + i, piece.size() - i);
  return piece_close(h, w, piece.size());
}
constexpr std::uint64_t seq_step(std::uint64_t state, std::uint64_t piece) {
  return mix64(state * 0x9E3779B97F4A7C15ULL + piece);
}
constexpr std::uint64_t seq_end(std::uint64_t state) { return mix64(state ^ 0xD6E8FEB86659FD93ULL); }

// The summary of one phrase index. Prefixes are many and only prune the
// search, so a bit filter serves; whole keys go into a hashed key set.
class KeySummary {
 public:
  void reserve(std::size_t keys, std::size_t prefixes);
  // A key text without its trailing spaces (at most 40 bytes).
  void add(std::string_view key);
  // Whether the pieces hashed into `state` may begin a key (proper prefix).
  bool may_begin(std::uint64_t state) const { return prefixes_.may_hold(state); }
  // Whether they may be a whole key.
  bool may_be_key(std::uint64_t state) const { return keys_.may_hold(seq_end(state)); }

 private:
  BitFilter prefixes_;
  HashedKeySet keys_;
};

// The kept words of a question as the searches take them: each cut into
// its pieces once per question (a synonym's replacement may hold spaces),
// and joined into the candidate the exact search looks up.
class QuestionWords {
 public:
  explicit QuestionWords(const QueryState& q);
  // The state after the pieces of word `slot` from `state`.
  std::uint64_t after(std::uint64_t state, int slot) const {
    for (const std::uint64_t piece : pieces_[static_cast<std::size_t>(slot)]) state = seq_step(state, piece);
    return state;
  }
  // The words of `slots`, in that order, as a key spells them.
  void phrase(std::span<const int> slots, std::string& out) const;

 private:
  const QueryState& q_;
  std::array<std::vector<std::uint64_t>, QueryState::kMaxWords + 1> pieces_;  // [1..31]
};

// The summaries of files 1..4, each of records 1..reccount(n), built the
// first time a search asks for it: a question of one or two words never
// pays for the three- and four-word indexes. `db` must outlive the index.
class PhraseIndex {
 public:
  explicit PhraseIndex(const Database& db) : db_(db) {}
  const KeySummary& file(int n) const;

 private:
  const Database& db_;
  // A cache: building a summary changes nothing a caller can see.
  mutable std::array<std::optional<KeySummary>, 5> files_;  // [1..4]
};

}  // namespace zem
