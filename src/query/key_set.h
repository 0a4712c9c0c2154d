// Sets of 64-bit hashes that may answer "present" wrongly but never
// "absent": the key index of a sorted file and the phrase index summary
// use them to spare the exact search the candidates that cannot hit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zem {

// Two bits of one 64-bit word per hash, so a test reads a single word.
// Cheap and small, but a wrong "present" about once in a few hundred.
class BitFilter {
 public:
  // Room for n hashes at about `bits` bits each.
  void reserve(std::size_t n, std::size_t bits);
  void insert(std::uint64_t h) { words_[(h >> 12) & mask_] |= pair(h); }
  bool may_hold(std::uint64_t h) const {
    return !words_.empty() && (words_[(h >> 12) & mask_] & pair(h)) == pair(h);
  }

 private:
  static std::uint64_t pair(std::uint64_t h) {
    return (std::uint64_t{1} << (h & 63)) | (std::uint64_t{1} << ((h >> 6) & 63));
  }
  std::vector<std::uint64_t> words_;
  std::size_t mask_ = 0;
};

// Hashes kept as 16-bit marks in an open-addressed table of at least twice
// as many slots as entries (linear probing; a mark is never 0, which marks
// an empty slot). A wrong "present" needs a hash sharing both the chain and
// the mark, about once in tens of thousands. 32,767 entries take 128 KiB.
class MarkTable {
 public:
  MarkTable() = default;
  explicit MarkTable(std::size_t entries);
  void insert(std::uint64_t h) {
    const std::uint16_t m = mark(h);
    std::size_t at = home(h);
    while (slots_[at] != 0 && slots_[at] != m) at = (at + 1) & mask_;
    slots_[at] = m;
  }
  // False only when no inserted hash equals h (an empty table: false).
  bool may_hold(std::uint64_t h) const {
    if (slots_.empty()) return false;
    const std::uint16_t m = mark(h);
    for (std::size_t at = home(h);; at = (at + 1) & mask_) {
      if (slots_[at] == m) return true;
      if (slots_[at] == 0) return false;
    }
  }

 private:
  // The slot a hash starts at (its low bits), and its mark (its top bits).
  std::size_t home(std::uint64_t h) const { return static_cast<std::size_t>(h & mask_); }
  static std::uint16_t mark(std::uint64_t h) {
    const auto m = static_cast<std::uint16_t>(h >> 48);
    return m == 0 ? 1 : m;
  }

  std::vector<std::uint16_t> slots_;
  std::uint64_t mask_ = 0;
};

// The set of whole keys: a bit filter settles most misses with one read,
// and the table of marks behind it turns away nearly all that the filter
// lets through wrongly (each of those would cost an exact search). Before
// `reserve` it holds nothing.
class HashedKeySet {
 public:
  void reserve(std::size_t keys) {
    filter_.reserve(keys, 32);
    marks_ = MarkTable(keys);
  }
  void insert(std::uint64_t h) {
    filter_.insert(h);
    marks_.insert(h);
  }
  bool may_hold(std::uint64_t h) const { return filter_.may_hold(h) && marks_.may_hold(h); }

 private:
  BitFilter filter_;
  MarkTable marks_;
};

}  // namespace zem
