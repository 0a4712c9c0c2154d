// A set of the keys a sorted file holds, built once when the database is
// opened. A candidate that no record's key equals can never be found by the
// binary search, so the search skips it without reading; a candidate that is
// present still goes through the exact probe sequence, which decides which
// record is found when keys are duplicated or out of order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace zem {

// A set of 64-bit hashes kept as 16-bit marks in an open-addressed table
// of at least twice as many slots as entries (linear probing; a mark is
// never 0, which marks an empty slot). It answers "absent" only when no
// entry has that hash; a wrong "present" needs a hash sharing both the
// chain and the mark, about once in tens of thousands of questions. A full
// index (32,767 entries, 65,536 slots) takes 128 KiB.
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
  bool empty() const { return slots_.empty(); }
  std::size_t slots() const { return slots_.size(); }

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

class KeyIndex {
 public:
  KeyIndex() = default;
  // The 40-byte keys, without trailing spaces, of records 1..count of `file`
  // as the search reads them.
  KeyIndex(const RecordFile& file, int count);

  // True when the index was built over exactly this file and record count.
  bool covers(const RecordFile* file, int count) const {
    return file != nullptr && file == source_ && count == count_;
  }
  // False only when no indexed key equals `key`.
  bool may_hold(std::string_view key) const;

 private:
  static std::uint64_t hash(std::string_view key);

  const RecordFile* source_ = nullptr;
  int count_ = -1;
  // A mark shared by chance costs one exact search.
  MarkTable marks_;
  // A small bit filter in front of the table, two bits per key in one word:
  // most misses end here without touching the table.
  std::vector<std::uint64_t> bits_;
  std::uint64_t bits_mask_ = 0;
  static std::uint64_t bit_pair(std::uint64_t h) {
    return (1ull << ((h >> 16) & 63)) | (1ull << ((h >> 22) & 63));
  }
};

}  // namespace zem
