// A set of the keys a sorted file holds, built once when the database is
// opened. A candidate that no record's key equals can never be found by the
// binary search, so the search skips it without reading; a candidate that is
// present still goes through the exact probe sequence, which decides which
// record is found when keys are duplicated or out of order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace zem {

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
  // The slot a hash starts at, and the 16-bit mark it leaves there (never 0).
  std::size_t home(std::uint64_t h) const { return static_cast<std::size_t>(h & mask_); }
  static std::uint16_t mark(std::uint64_t h) {
    const auto m = static_cast<std::uint16_t>(h >> 48);
    return m == 0 ? 1 : m;
  }

  const RecordFile* source_ = nullptr;
  int count_ = -1;
  // Open addressing with linear probing; 0 marks an empty slot. Marks of
  // 16 bits keep a full index (65,536 slots) within 128 KiB; a mark shared
  // by chance costs one exact search.
  std::vector<std::uint16_t> slots_;
  // A small bit filter in front of the table, two bits per key in one word:
  // most misses end here without touching the table.
  std::vector<std::uint64_t> bits_;
  std::uint64_t bits_mask_ = 0;
  static std::uint64_t bit_pair(std::uint64_t h) {
    return (1ull << ((h >> 16) & 63)) | (1ull << ((h >> 22) & 63));
  }
  std::uint64_t mask_ = 0;
};

}  // namespace zem
