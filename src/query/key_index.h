// A set of the keys a sorted file holds, built once when the database is
// opened. A candidate that no record's key equals can never be found by the
// binary search, so the search skips it without reading; a candidate that is
// present still goes through the exact probe sequence, which decides which
// record is found when keys are duplicated or out of order.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_files.h"
#include "query/key_set.h"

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

  const RecordFile* source_ = nullptr;
  int count_ = -1;
  HashedKeySet keys_;
};

}  // namespace zem
